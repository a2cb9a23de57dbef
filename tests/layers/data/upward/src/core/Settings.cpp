#include "views/ViewManager.h"
