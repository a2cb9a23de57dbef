#pragma once

class QLineEdit;

// The editors' typing rule on a text field or an editable drop-down's line edit: while autoFormat
// is on, a lower-case letter typed at the start of the text or after a separator becomes upper case
// (AutoCapitalizeChar). A letter it changes counts as typed: the field tells textEdited, so change
// tracking sees it.
void InstallTypingRule(QLineEdit *edit, bool autoFormat);
