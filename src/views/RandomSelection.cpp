#include "views/RandomSelection.h"

#include "core/GlobalFunctions.h"

#include <QRandomGenerator>

namespace {
const QString Section = QStringLiteral("Randomize");
const QString Value = QStringLiteral("DoNotShowDialog");
} // namespace

bool RandomSelectionDialogSkipped()
{
    return ReadSettingBool(Value, Section, false);
}

void SetRandomSelectionDialogSkipped(bool skipped)
{
    WriteSettingBool(Value, Section, skipped);
}

int RandomPosition(int count)
{
    if (count <= 0)
        return -1;
    // The generator is seeded from the system once; bounded() draws without a modulo bias.
    return int(QRandomGenerator::global()->bounded(quint32(count)));
}
