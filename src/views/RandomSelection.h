#pragma once

// The random pick of the browse views and the wish list: one record of those shown, chosen at
// random, so that a search narrows the choice.

// "DoNotShowDialog" in "Randomize": the explanatory dialog is skipped.
bool RandomSelectionDialogSkipped();
void SetRandomSelectionDialogSkipped(bool skipped);

// A position from 0 to count - 1, each equally likely; -1 when there is nothing to pick.
int RandomPosition(int count);
