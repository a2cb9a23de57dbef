/*
 * Builds two modal questions for a server connection on the spot: a login dialog that hands back
 * the typed user name and password through its pointer arguments, and a warning box that reports
 * whether Reconnect was chosen. Each runs its own event loop with exec, and its widgets go when
 * the dialog on the stack is destroyed at return.
 */
#include "core/windows/ConnectionQuestions.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

bool AskServerLogin(QWidget *parent, const QString &text, QString *userName, QString *password)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("LoginQuestion"));
    dialog.setWindowTitle(GetText(Txt::LogInCaption));
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(text, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *form = new QFormLayout;
    auto *user = new QLineEdit(*userName, &dialog);
    user->setObjectName(QStringLiteral("UserName"));
    auto *secret = new QLineEdit(&dialog);
    secret->setObjectName(QStringLiteral("Password"));
    secret->setEchoMode(QLineEdit::Password);
    form->addRow(GetText(Txt::OptionsProxyUserName), user);
    form->addRow(GetText(Txt::OptionsProxyPassword), secret);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(GetText(Txt::Ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(GetText(Txt::Cancel));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(420);
    (userName->isEmpty() ? user : secret)->setFocus();
    // Cancel or closing the dialog leaves *userName and *password as the caller passed them; on OK
    // the name is stored trimmed of surrounding spaces, but the password is stored exactly as
    // typed.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *userName = user->text().trimmed();
    *password = secret->text();
    return true;
}

bool AskReconnect(QWidget *parent, const QString &text)
{
    // The title is the program name rather than a translated caption, and NoButton starts the box
    // empty so that only the two buttons added below appear.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Reelnest"), text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("ConnectionLost"));
    QPushButton *reconnect = box.addButton(GetText(Txt::Reconnect), QMessageBox::AcceptRole);
    box.addButton(GetText(Txt::Close), QMessageBox::RejectRole);
    box.setDefaultButton(reconnect);
    box.exec();
    // Any outcome but a click on Reconnect, Close included, returns false.
    return box.clickedButton() == reconnect;
}
