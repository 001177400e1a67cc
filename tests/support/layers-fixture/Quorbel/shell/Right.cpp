#include "Quorbel/catalogue/CItemFile.h"
