#pragma once

class QLabel;

// The look of a dialog's status line: green text, on the system's tooltip background when the
// option "Theme" is 2.
void ApplyStatusLineStyle(QLabel *label);
