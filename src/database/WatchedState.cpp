#include "database/WatchedState.h"

#include "core/OptionTable.h"

bool ApplyLastWatchedToDuplicates()
{
    return ReadOptionBool(Option::ApplyLastWatchedToDuplicates);
}
