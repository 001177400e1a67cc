#include "Quorbel/shell/MainFrame.h"
