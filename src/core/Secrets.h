#pragma once

#include <QString>

#include <functional>

// Keys and passwords, kept apart from the settings file that every user of the machine may read.
// They live in the desktop's keyring; where none answers (a server, a container, no session bus),
// in a file only the user can read, in a folder only the user can enter. The store is chosen once
// per process, on first use. The environment variable REELNEST_SECRET_STORE=file chooses the file
// without asking for a keyring.

enum class SecretStoreKind { Keyring, File };

// The stored value, or empty when there is none or the store could not be read.
QString ReadSecret(const QString &name);
// Stores the value; an empty value removes it. False when the store refused.
bool WriteSecret(const QString &name, const QString &value);

SecretStoreKind ActiveSecretStore();
// The file that holds the secrets where no keyring answers.
QString SecretFilePath();
// Told, in one line, why the keyring is passed over when it was there but did not answer in time.
// Only the command-line tool listens: the desktop program has no one to tell it to.
void SetSecretStoreNoticeHandler(std::function<void(const QString &)> handler);
