#include "database/ChangeNotices.h"

void AnnounceChange(FbConnection &, ChangeKind, double) {}
