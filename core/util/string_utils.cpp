// Small text routines; see string_utils.h.
#include "core/util/string_utils.h"

#include <algorithm>
#include <cstdlib>

namespace kf {

namespace {
constexpr QChar kBlank = u' ';

// Compares against the ASCII range rather than using QChar::isDigit, which also accepts digits of
// other scripts. The toLatin1 call in SoNumerosParaFloat and the "result is ready as it is" test
// in SoNumeros both rest on this.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The digits of the text without their leading zeros, at least zero-padded
// to width: one pass to count, one allocation, one pass to fill.
QString digitsPadded(const QString& text, int width)
{
    qsizetype count = 0, leading = 0;
    for (QChar c : text)
        if (isDigit(c)) {
            // The two counters are equal only while every digit so far was a zero, so zeros inside
            // the number are not taken as leading. "0012-030" ends with count 7 and leading 2.
            if (count == leading && c == u'0')
                ++leading;
            ++count;
        }
    // All zeros keep one of them.
    if (count > 0 && leading == count)
        --leading;
    const qsizetype significant = count - leading;
    // For "0012-030" and width 8 there are 5 significant digits, so pad is 3 and the result is
    // "00012030". Without any digit, significant is 0 and the padding fills the whole width.
    const qsizetype pad = significant < width ? width - significant : 0;
    // The buffer starts with undefined contents, so the two loops below must together write
    // exactly pad + significant characters. A change to either count has to be matched in its
    // loop.
    QString result(pad + significant, Qt::Uninitialized);
    QChar* out = result.data();
    for (qsizetype k = 0; k < pad; ++k)
        *out++ = u'0';
    // The countdown runs only on digits, because the isDigit test comes first in the condition;
    // separators between leading zeros do not use it up.
    qsizetype skip = leading;
    for (QChar c : text)
        if (isDigit(c) && skip-- <= 0)
            *out++ = c;
    return result;
}

QString padLeft(const QString& text, int width, QChar fill)
{
    // Measured before trimming, so outer blanks reduce the padding: " 12 " at width 6 gets 2 fill
    // characters and comes out 4 long.
    const qsizetype count = width - text.size();
    const QString trimmed = TrimTexto(text);
    return count > 0 ? QString(count, fill) + trimmed : trimmed;
}
} // namespace

QString SoNumeros(const QString& text)
{
    // Digits alone come back as they are, without a copy.
    if (std::all_of(text.begin(), text.end(), isDigit))
        return text;
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (isDigit(c))
            result.append(c);
    return result;
}

QString SoAlfanumericos(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        // Works on single UTF-16 units; both halves of a surrogate pair lie outside these ranges
        // and are dropped.
        const char16_t u = c.unicode();
        if (isDigit(c) || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            result.append(c);
    }
    return result;
}

QString SoNumerosFormatado15(const QString& text) { return digitsPadded(text, 15); }

QString SoNumerosFormatado8(const QString& text) { return digitsPadded(text, 8); }

double SoNumerosParaFloat(const QString& text)
{
    // Signs and separators are gone before the conversion, so "-12,50" reads as 1250. With no
    // decimal point left, the locale cannot affect strtod.
    const QString digits = SoNumeros(text);
    // strtod rounds to the nearest double and never fails on digits alone
    // (an absurdly long string gives infinity rather than 0).
    return digits.isEmpty() ? 0.0 : std::strtod(digits.toLatin1().constData(), nullptr);
}

QString TrimTexto(const QString& text)
{
    // The end is trimmed first and then bounds the start loop. An all-blank text brings end to 0,
    // the second loop does not run, and the result is empty.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == kBlank)
        --end;
    qsizetype start = 0;
    while (start < end && text[start] == kBlank)
        ++start;
    return text.mid(start, end - start);
}

QString AlinhaDireita(const QString& text, int width) { return padLeft(text, width, kBlank); }

QString ZerosEsquerda(const QString& text, int width) { return padLeft(text, width, u'0'); }

QString RepeteCaractere(QChar c, int count) { return count > 0 ? QString(count, c) : QString(); }

QString RepeteTexto(const QString& text, int count) { return count > 0 ? text.repeated(count) : QString(); }

QString Espacos(int count) { return RepeteCaractere(kBlank, count); }

QString NomeMes(int month)
{
    static const char16_t* const names[12] = {u"Janeiro", u"Fevereiro", u"Março",    u"Abril",
                                              u"Maio",    u"Junho",     u"Julho",    u"Agosto",
                                              u"Setembro", u"Outubro",  u"Novembro", u"Dezembro"};
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf16(names[month - 1]);
}

void DecodificaDataHora(const QDateTime& dateTime, int& year, int& month, int& day, int& hour, int& minute,
                        int& second, int& millisecond)
{
    // Cleared before the validity test, so an early return leaves no old values in the caller's
    // variables.
    year = month = day = hour = minute = second = millisecond = 0;
    if (!dateTime.isValid())
        return;
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    year = d.year();
    month = d.month();
    day = d.day();
    hour = t.hour();
    minute = t.minute();
    second = t.second();
    millisecond = t.msec();
}

namespace {
// The plain character for an accented or special one; the character itself when unmapped.
char16_t plainCharacter(char16_t c)
{
    // Each unit maps to exactly one unit, which lets RemoveAcentos overwrite in place. No
    // replacement is itself a mapped character, so a second pass changes nothing.
    switch (c) {
    case 0x0022: case 0x0027: case 0x00A3: case 0x00A4: case 0x00A9: case 0x00AC: case 0x00B1:
    case 0x00B6: case 0x00BC: case 0x00BD: case 0x00BE: case 0x00BF: case 0x00DE: case 0x00F7:
    case 0x00FE: case 0x201D: case 0x2020: case 0x2021:
        return u' ';
    case 0x00C0: case 0x00C1: case 0x00C2: case 0x00C3: case 0x00C4: case 0x00C5: case 0x00C6:
        return u'A';
    case 0x00A6: case 0x00AA:
    case 0x00E0: case 0x00E1: case 0x00E2: case 0x00E3: case 0x00E4: case 0x00E5: case 0x00E6:
        return u'a';
    case 0x00DF: return u'b';
    case 0x00C7: return u'C';
    case 0x00A2: case 0x00E7: return u'c';
    case 0x00D0: return u'D';
    case 0x00C8: case 0x00C9: case 0x00CA: case 0x00CB: return u'E';
    case 0x00E8: case 0x00E9: case 0x00EA: case 0x00EB: return u'e';
    case 0x0192: return u'f';
    case 0x00A1: case 0x00CC: case 0x00CD: case 0x00CE: case 0x00CF: return u'I';
    case 0x00EC: case 0x00ED: case 0x00EE: case 0x00EF: return u'i';
    case 0x00D1: return u'N';
    case 0x00F1: return u'n';
    case 0x00D2: case 0x00D3: case 0x00D4: case 0x00D5: case 0x00D6: case 0x00D8: return u'O';
    case 0x00A7: case 0x00B0: case 0x00BA:
    case 0x00F2: case 0x00F3: case 0x00F4: case 0x00F5: case 0x00F6: case 0x00F8:
        return u'o';
    case 0x0152: return u'R';
    case 0x0153: case 0x0160: return u'S';
    case 0x00D9: case 0x00DA: case 0x00DB: case 0x00DC: return u'U';
    case 0x00B5: case 0x00F9: case 0x00FA: case 0x00FB: case 0x00FC: return u'u';
    case 0x00DD: case 0x0178: return u'Y';
    case 0x00A5: case 0x00FD: case 0x00FF: return u'y';
    case 0x017D: return u'Z';
    case 0x017E: return u'z';
    case 0x00B2: return u'2';
    case 0x00B3: return u'3';
    default:
        // Characters outside the table, such as the euro sign 0x20AC, pass through, so a result is
        // not necessarily ASCII.
        return c;
    }
}
} // namespace

QChar RemoveAcento(QChar c) { return QChar(plainCharacter(c.unicode())); }

QString RemoveAcentos(const QString& text)
{
    // A text with nothing to map comes back as it is, without a copy.
    const QChar* begin = text.constData();
    const QChar* end = begin + text.size();
    const QChar* first = std::find_if(begin, end, [](QChar c) { return plainCharacter(c.unicode()) != c.unicode(); });
    if (first == end)
        return text;
    QString result(text);
    // data() detaches the shared copy, leaving the caller's text untouched. The loop starts at the
    // first mapped character, since the search already showed that those before it stay the same.
    QChar* out = result.data();
    for (qsizetype k = first - begin; k < result.size(); ++k)
        out[k] = QChar(plainCharacter(out[k].unicode()));
    return result;
}

QString TrocaCaractere(const QString& text, QChar oldChar, QChar newChar)
{
    QString result(text);
    result.replace(oldChar, newChar);
    return result;
}

QString RemoveTrecho(const QString& text, int position, int count)
{
    // Position 0 must stop here: it would become index -1, which Qt counts from the end, deleting
    // the last character.
    if (position < 1 || position > text.size() || count <= 0)
        return text;
    QString result(text);
    result.remove(position - 1, count);
    return result;
}

QString SubstituiTexto(const QString& text, const QString& oldText, const QString& newText)
{
    // An empty pattern matches at every index without moving from forward, so the loop below would
    // never end.
    if (oldText.isEmpty())
        return text;
    QString result;
    qsizetype from = 0;
    // Searches the original text, not the result. "aaa" with "aa" replaced by "b" gives "ba".
    // AlternaTrechosTexto depends on this when it turns ":" into "::".
    for (qsizetype at = text.indexOf(oldText, from); at >= 0; at = text.indexOf(oldText, from)) {
        result.append(QStringView(text).mid(from, at - from));
        result.append(newText);
        from = at + oldText.size();
    }
    result.append(QStringView(text).mid(from));
    return result;
}

QString RemoveCaracteresInvalidos(const QString& text)
{
    static const QString invalid = QStringLiteral("!:<>?Çç");
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (!invalid.contains(c))
            result.append(c);
    return result;
}

QString TrocaCaracteresEspeciais(const QString& text)
{
    static const QString special = QStringLiteral("\"*/:<>?\\|");
    QString result(text);
    for (QChar& c : result)
        if (special.contains(c))
            c = u'-';
    return result;
}

QStringList DivideLinhas(const QString& text, const QString& separators)
{
    QString joined(text);
    // Line breaks go before the split, so one listed in separators never matches: "a\nb" gives the
    // single piece "ab".
    joined.remove(QStringLiteral("\r\n"));
    joined.remove(u'\r');
    joined.remove(u'\n');
    QStringList pieces;
    // Without this return, the final append would yield one empty piece.
    if (joined.isEmpty())
        return pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < joined.size(); ++i) {
        // Each character of separators splits by itself; they are not matched as a sequence. With
        // ";", "a;;b" gives "a", "" and "b".
        if (separators.contains(joined[i])) {
            pieces.append(joined.mid(start, i - start));
            start = i + 1;
        }
    }
    pieces.append(joined.mid(start));
    return pieces;
}

QString TextoCentavos(qint64 centavos, QChar separador)
{
    // The magnitude as unsigned, so the most negative amount has one too.
    const quint64 a = centavos < 0 ? quint64(-(centavos + 1)) + 1 : quint64(centavos);
    // The sign is written separately because the whole part of a small negative amount is 0 and
    // would lose it. For -5, a is 5, giving "-", "0", the separator and "05".
    return (centavos < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + separador
           + QString::number(a % 100).rightJustified(2, QLatin1Char('0'));
}

} // namespace kf
