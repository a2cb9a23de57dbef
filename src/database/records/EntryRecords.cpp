#include "database/records/EntryRecords.h"

#include "core/GlobalFunctions.h"

QString CutRecordText(const QString &text, int maxLength, TextRule rule)
{
    QString result = FirstCharacters(text, maxLength).trimmed();
    bool lower = rule == TextRule::Lower;
#ifdef Q_OS_WIN
    lower = lower || rule == TextRule::Path;
#endif
    if (lower)
        result = FirstCharacters(result.toLower(), maxLength).trimmed();
    return result;
}

QDate ZeroDate()
{
    return ZeroDateTime().date();
}
