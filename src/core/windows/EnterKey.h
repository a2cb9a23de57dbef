#pragma once

class QWidget;

// Marks a box (a line edit, an editable drop-down, a spin box) whose Enter has an action of its
// own, such as a search or an Add: the box handles the key and nothing behind it sees it, so the
// dialog's default button never fires as well.
void KeepEnterInBox(QWidget *box);
