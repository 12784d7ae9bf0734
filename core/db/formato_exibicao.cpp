/*
 * Turns a decimal text into display text by working on its digit characters from start to end,
 * with no conversion to a binary number. The value is split into sign, integer and decimal digits,
 * the chosen format section is parsed into pieces, the digits are rounded to that section's
 * decimal places and then laid into the pieces. Rounding must come before layout, which pads
 * missing decimals but does not cut surplus ones. The last two functions only store a format on
 * dataset fields; they format nothing themselves.
 */
#include "core/db/formato_exibicao.h"

#include "core/db/dataset.h"

#include <QStringList>

#include <vector>

namespace kf::db {

namespace {

const QChar kMilhar = u'.';
const QChar kDecimal = u',';

// The decimal as sign and digit strings.
struct Decimal {
    bool negativo = false;
    QString inteiros; // no leading zeros; empty for zero
    QString decimais;
};

// Accepts one optional sign, digits and at most one point, so ".5" and "5." pass, while "-", "1e5"
// and "1.2.3" fail. On false, d may already hold the sign.
bool lerDecimal(QStringView texto, Decimal& d)
{
    QStringView t = texto.trimmed();
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        d.negativo = t.front() == u'-';
        t = t.mid(1);
    }
    const qsizetype ponto = t.indexOf(u'.');
    QStringView inteiros = ponto < 0 ? t : t.left(ponto);
    QStringView decimais = ponto < 0 ? QStringView() : t.mid(ponto + 1);
    if (inteiros.isEmpty() && decimais.isEmpty())
        return false;
    for (QStringView parte : {inteiros, decimais})
        for (QChar c : parte)
            if (c < u'0' || c > u'9')
                return false;
    while (inteiros.startsWith(u'0'))
        inteiros = inteiros.mid(1);
    d.inteiros = inteiros.toString();
    d.decimais = decimais.toString();
    return true;
}

// Keeps `casas` decimals, half away from zero (the sign is apart).
void arredondar(Decimal& d, int casas)
{
    if (d.decimais.size() <= casas)
        return;
    // The first dropped digit decides alone: 5 or more is at least half, whatever follows it.
    const bool sobe = d.decimais[casas] >= u'5';
    d.decimais.truncate(casas);
    if (!sobe)
        return;
    // Integer and decimal digits are joined so a carry can cross the point: 9.995 at two places
    // becomes "999", then "1000", and splits back into "10" and "00".
    QString todos = d.inteiros + d.decimais;
    qsizetype i = todos.size() - 1;
    for (; i >= 0 && todos[i] == u'9'; --i)
        todos[i] = u'0';
    if (i < 0)
        todos.prepend(u'1');
    else
        todos[i] = QChar(todos[i].unicode() + 1);
    d.inteiros = todos.left(todos.size() - casas);
    d.decimais = todos.right(casas);
    while (d.inteiros.startsWith(u'0'))
        d.inteiros.remove(0, 1);
}

// No digits at all also counts as zero.
bool zero(const Decimal& d)
{
    for (QChar c : d.inteiros + d.decimais)
        if (c != u'0')
            return false;
    return true;
}

// One section of a format, read into its pieces.
struct Peca {
    enum Tipo { Digito, Ponto, Texto } tipo;
    QChar digito; // '0' or '#'
    QString texto;
};

struct Secao {
    std::vector<Peca> pecas;
    bool milhares = false;
    int lugaresInteiros = 0;
    // "#,##0" has its first "0" at place 3 of 4, giving a minimum of 1; "0000" gives 4.
    int minimoInteiros = 0; // placeholders from the first "0" to the point
    int lugaresDecimais = 0;
    int minimoDecimais = 0; // up to the last "0" after the point
};

Secao lerSecao(QStringView s)
{
    Secao r;
    bool depoisPonto = false;
    int primeiroZero = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'0' || c == u'#') {
            r.pecas.push_back({Peca::Digito, c, {}});
            if (depoisPonto) {
                ++r.lugaresDecimais;
                if (c == u'0')
                    r.minimoDecimais = r.lugaresDecimais;
            } else {
                if (c == u'0' && primeiroZero < 0)
                    primeiroZero = r.lugaresInteiros;
                ++r.lugaresInteiros;
            }
        } else if (c == u'.' && !depoisPonto) {
            depoisPonto = true;
            r.pecas.push_back({Peca::Ponto, {}, {}});
        } else if (c == u',' && !depoisPonto) {
            r.milhares = true;
        } else if (c == u'"' || c == u'\'') {
            const qsizetype fim = s.indexOf(c, i + 1);
            const qsizetype ate = fim < 0 ? s.size() : fim;
            r.pecas.push_back({Peca::Texto, {}, s.mid(i + 1, ate - i - 1).toString()});
            // The loop's own increment then steps past the closing quote; an unclosed quote takes
            // the rest of the section.
            i = ate;
        } else if (c != u',') {
            r.pecas.push_back({Peca::Texto, {}, QString(c)});
        }
    }
    r.minimoInteiros = primeiroZero < 0 ? 0 : r.lugaresInteiros - primeiroZero;
    return r;
}

// Lays the (rounded, unsigned) value into the section's pieces.
QString aplicar(const Secao& s, const Decimal& d)
{
    QString inteiros = d.inteiros;
    if (inteiros.size() < s.minimoInteiros)
        inteiros = QString(s.minimoInteiros - inteiros.size(), u'0') + inteiros;
    // With "0.0#", 1.5 is padded to "50" and trimmed to "5", while 1 keeps a single "0".
    QString decimais = d.decimais.leftJustified(s.lugaresDecimais, u'0');
    while (decimais.size() > s.minimoDecimais && decimais.endsWith(u'0'))
        decimais.chop(1);

    QString saida;
    int lugar = 0;      // integer placeholders met
    qsizetype proximo = 0; // next integer digit to write
    int lugarDecimal = 0;
    bool depoisPonto = false;
    auto escreveInteiro = [&](qsizetype ate) {
        for (; proximo < ate; ++proximo) {
            saida += inteiros[proximo];
            // Grouping counts the digits still to come, so forced zeros are grouped too: 5 in
            // "0,000" gives "0.005".
            const qsizetype restam = inteiros.size() - proximo - 1;
            if (s.milhares && restam > 0 && restam % 3 == 0)
                saida += kMilhar;
        }
    };
    for (const Peca& p : s.pecas) {
        switch (p.tipo) {
        case Peca::Digito:
            if (depoisPonto) {
                // Places whose trailing zeros were trimmed write nothing.
                if (lugarDecimal < decimais.size())
                    saida += decimais[lugarDecimal];
                ++lugarDecimal;
            } else {
                ++lugar;
                // The digits beyond the placeholders go at the first one.
                escreveInteiro(inteiros.size() - (s.lugaresInteiros - lugar));
            }
            break;
        case Peca::Ponto:
            // Matters when no integer placeholder precedes the point: 12.5 in ".00" still gives
            // "12,50".
            escreveInteiro(inteiros.size());
            depoisPonto = true;
            if (!decimais.isEmpty())
                saida += kDecimal;
            break;
        case Peca::Texto:
            saida += p.texto;
            break;
        }
    }
    // Covers a section with neither integer placeholder nor point, whose digits follow its text.
    escreveInteiro(inteiros.size());
    return saida;
}

} // namespace

QString FormataNumero(QStringView formato, QStringView valorDecimalExato)
{
    Decimal d;
    if (formato.isEmpty() || !lerDecimal(valorDecimalExato, d))
        return valorDecimalExato.toString();
    const QList<QStringView> secoes = formato.split(u';');
    const Secao positiva = lerSecao(secoes[0]);
    // The positive section's decimals decide what counts as zero, even for a negative value that
    // has its own section.
    arredondar(d, positiva.lugaresDecimais);
    if (zero(d)) {
        Decimal nada;
        if (secoes.size() > 2 && !secoes[2].isEmpty())
            return aplicar(lerSecao(secoes[2]), nada);
        return aplicar(positiva, nada);
    }
    if (d.negativo && secoes.size() > 1 && !secoes[1].isEmpty()) {
        // The negative section rounds by its own decimals.
        const Secao negativa = lerSecao(secoes[1]);
        // Parsed again from the text because d has already lost digits to the positive section's
        // rounding.
        Decimal bruto;
        lerDecimal(valorDecimalExato, bruto);
        bruto.negativo = false;
        arredondar(bruto, negativa.lugaresDecimais);
        return aplicar(negativa, bruto);
    }
    // The minus goes before the section's leading text as well, not next to the digits.
    return (d.negativo ? QStringLiteral("-") : QString()) + aplicar(positiva, d);
}

void AplicaFormato(Dataset& dados, const QString& formato, std::initializer_list<const char*> campos)
{
    for (const char* nome : campos)
        if (Field* f = dados.FindField(QLatin1String(nome)))
            f->SetDisplayFormat(formato);
}

void CopiaFormato(Dataset& dados, const char* origem, std::initializer_list<const char*> campos)
{
    const Field* de = dados.FindField(QLatin1String(origem));
    if (!de)
        return;
    AplicaFormato(dados, de->DisplayFormat(), campos);
}

} // namespace kf::db
