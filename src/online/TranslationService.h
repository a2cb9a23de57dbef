#pragma once

#include "online/OnlineSource.h"

#include <QString>
#include <QStringList>

// The online translation service: texts into the program's language, piece by piece.
class TranslationService : public OnlineSource
{
public:
    using OnlineSource::OnlineSource;

    bool IsConfigured() const override;
    // The text in the language the target parameter names ("tl=es"); unchanged when any piece
    // comes back without a translation, since the others alone would lose that part of the text.
    QString Translate(const QString &text, const QString &target) const;
};

// The service's target parameter for a program language ("spanish" gives "tl=es"); empty for a
// language it is not asked to translate into.
QString TranslationTarget(const QString &language);
// A text cut for the service: pieces that each end at the blank after their wordsPerPiece-th
// word; the last piece is the rest.
QStringList SplitIntoTranslationPieces(const QString &text, int wordsPerPiece);
// The translated text of the service's answer; empty when the answer is not one.
QString ReadTranslationAnswer(const QString &answer, const MarkerTable &m);
