#include "editing/EntryRecords.h"
