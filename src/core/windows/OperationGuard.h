#pragma once

class QWidget;

// The window side of LongOperation, shared by every window. While an operation runs, an
// application event filter holds the rest of the program still: the windows that were there when
// it began take no mouse, key, wheel, touch, shortcut or drop input, and their close boxes do
// nothing; the operation's own windows and whatever opens during the operation (its progress
// window, a question or an error box it shows) take input as usual. Esc pressed anywhere but in
// such a window means Stop.
namespace OperationGuard {

// Installs the filter once for the application; every function below does it too.
void install();
// A window that belongs to the operations it shows (a progress or wait window): it always takes
// input, and it makes Esc and its close box mean Stop by itself.
void markAsOperationWindow(QWidget *window);
// A part of a still window that only shows what the operation produces (the pages of a report
// being laid out): it and its children keep taking input; Esc in it still means Stop.
void letInputThrough(QWidget *widget);
// A window whose close box stays live during an operation because its close event asks what to do
// (the main window).
void letCloseRequestsThrough(QWidget *window);

} // namespace OperationGuard
