#include "views/windows/ViewManager.h"
