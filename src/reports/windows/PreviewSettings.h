#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;

// "Preview Settings": filter and sort the report data before the preview; "Do not show this dialog
// again" (setting "DoNotShowDialog" of "Reports", written by OK).
class TPreviewSettings_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "reports.html#preview-settings")
public:
    TPreviewSettings_frm(QWidget *parent, std::function<void()> filter, std::function<void()> sort);

    static bool dialogSuppressed();
    void accept() override;

private:
    QCheckBox *m_doNotShow;
};
