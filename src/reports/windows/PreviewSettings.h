#pragma once

#include <QDialog>

#include <functional>

// "Preview Settings": filter and sort the report data, opened from the report manager's button.
class TPreviewSettings_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "reports.html#preview-settings")
public:
    TPreviewSettings_frm(QWidget *parent, std::function<void()> filter, std::function<void()> sort);
};
