/*
 * Translates text through a web service whose request template and answer markers come from the
 * definitions. Translate cuts the text into pieces of 140 words and fills the BABEL_URL template
 * with the target and each encoded piece. It fetches each address, lifts the translation out of
 * the page with ReadTranslationAnswer, and joins the pieces.
 */
#include "online/TranslationService.h"

#include "online/IMDBHelperClassUnit.h"

#include <QList>

#include <utility>

using K = DefKey;

bool TranslationService::IsConfigured() const
{
    return !Marker(K::BABEL_URL).isEmpty();
}

QString TranslationService::Translate(const QString &text, const QString &target) const
{
    // Without a template, a target or non-blank text, the text comes back unchanged.
    if (!IsConfigured() || target.isEmpty() || text.trimmed().isEmpty())
        return text;
    QStringList translated;
    for (const QString &piece : SplitIntoTranslationPieces(text, 140)) {
        QString encoded = EncodeQueryText(piece);
        // Encoded carriage returns and quote characters are dropped from each piece before it goes
        // into the address.
        encoded.remove(QStringLiteral("%0D"));
        encoded.remove(QLatin1Char('\''));
        encoded.remove(QLatin1Char('"'));
        // The template is filled twice, first with the target and then with the encoded piece.
        const QString address = FormatTemplate(FormatTemplate(Marker(K::BABEL_URL), target), encoded);
        const QString answer = ReadTranslationAnswer(Fetch(address), Markers());
        if (answer.isEmpty())
            return text;
        translated << answer;
    }
    // The pieces are rejoined with single blanks before their HTML entities are decoded.
    const QString result = DecodeHtmlEntities(translated.join(QLatin1Char(' ')));
    return result.isEmpty() ? text : result;
}

QString TranslationTarget(const QString &language)
{
    static const QList<std::pair<QString, QString>> targets{
        {QStringLiteral("spanish"), QStringLiteral("tl=es")}, {QStringLiteral("dutch"), QStringLiteral("tl=nl")},
        {QStringLiteral("french"), QStringLiteral("tl=fr")},  {QStringLiteral("german"), QStringLiteral("tl=de")},
        {QStringLiteral("italian"), QStringLiteral("tl=it")}, {QStringLiteral("portuguese"), QStringLiteral("tl=pt")}};
    const QString name = language.toLower();
    for (const auto &[known, target] : targets) {
        if (name == known)
            return target;
    }
    return QString();
}

QStringList SplitIntoTranslationPieces(const QString &text, int wordsPerPiece)
{
    QStringList pieces;
    QString rest = text;
    for (;;) {
        int words = 0;
        qsizetype end = -1;
        // A word ends at a blank whose preceding character is not a blank, so a run of blanks
        // counts once. With wordsPerPiece 2, "a b c" is cut at index 3 into "a b" and "c". A
        // wordsPerPiece of 0 or less never cuts.
        for (qsizetype i = 1; i < rest.size(); ++i) {
            if (rest.at(i) == QLatin1Char(' ') && rest.at(i - 1) != QLatin1Char(' ') && ++words == wordsPerPiece) {
                end = i;
                break;
            }
        }
        if (end < 0)
            break;
        pieces << rest.left(end);
        rest = rest.mid(end).trimmed();
    }
    if (!rest.isEmpty())
        pieces << rest;
    return pieces;
}

QString ReadTranslationAnswer(const QString &answer, const MarkerTable &m)
{
    // Without the verify marker the page is not taken as a translation.
    if (!HasMarker(answer, m[K::BABEL_VERIFY]))
        return QString();
    const QString head = m[K::BABEL_HEAD_TAG];
    // The head marker ends one character before the end of its tag.
    QString text = HasMarker(answer, head) ? CutAfter(answer, head).mid(1) : answer;
    // The bottom tag and everything after it are cut off first; then the text between the start
    // tag and the end tag is kept.
    text = DeleteFrom(text, m[K::BABEL_BOTTOM_TAG]);
    text = CutAfter(text, m[K::BABEL_START_TAG]);
    text = DeleteFrom(text, m[K::BABEL_END_TAG]);
    text = TrimText(text);
    // NUL characters are removed from the result.
    text.remove(QChar(0));
    return text;
}
