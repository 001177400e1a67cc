#include "UpdateFixture.h"
