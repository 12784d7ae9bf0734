// The boleto data model: defaults, copies, the bank code's normalisation and
// the title's derived values (nosso-número digit and bar code).
#include "boleto_engine/blModelo.h"

#include "boleto_engine/blCobranca.h"
#include "boleto_engine/blCodigoBarras.h"
#include "boleto_engine/blDigitos.h"

namespace kf::boleto {

// ---- TblMoeda -------------------------------------------------------------

namespace {

// Accepts ASCII digits only, and an empty view passes, so parse has to test for missing parts on
// its own.
bool soDigitos(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// "1", "12", "123", "1.234", "12.345.678": dots every three digits from the
// right, none first or last.
bool milharesAgrupados(QStringView s)
{
    // Called when the whole part holds at least one dot. "1.234" has its first dot at 1 and three
    // digits after it, while "1234.567" fails here because four digits precede the dot.
    const qsizetype primeiro = s.indexOf(u'.');
    if (primeiro < 1 || primeiro > 3)
        return false;
    // Each step must land on a dot with three digits behind it. The bounds test comes before
    // mid(), which would otherwise quietly return a shorter group, so "1.23" fails (1 + 4 > 4).
    for (qsizetype i = primeiro; i < s.size(); i += 4)
        if (s[i] != u'.' || i + 4 > s.size() || !soDigitos(s.mid(i + 1, 3)))
            return false;
    return soDigitos(s.left(primeiro));
}

} // namespace

// A comma, when present, is the decimal mark and dots can only group thousands; without one, a
// single dot is the decimal mark. On failure *out stays untouched, and *motivo is written only in
// the two cases that have a specific explanation, so callers must cope with a refusal that gives
// none.
bool TblMoeda::parse(const QString& text, TblMoeda* out, QString* motivo)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    bool negativo = false;
    // One sign is taken off; a second sign, or a space after the first, stays in the text and
    // fails the digit test below.
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negativo = s.startsWith(u'-');
        s.remove(0, 1);
    }
    QString inteira, fracao;
    bool temSeparador = false;
    const qsizetype virgula = s.indexOf(u',');
    if (virgula >= 0) {
        temSeparador = true;
        inteira = s.left(virgula);
        fracao = s.mid(virgula + 1);
        if (inteira.contains(u'.')) {
            if (!milharesAgrupados(inteira)) {
                if (motivo)
                    *motivo = QStringLiteral("os pontos antes da vírgula devem separar milhares, como em 1.234.567,89");
                return false;
            }
            inteira.remove(u'.');
        }
    } else {
        const qsizetype ponto = s.indexOf(u'.');
        inteira = ponto < 0 ? s : s.left(ponto);
        fracao = ponto < 0 ? QString() : s.mid(ponto + 1);
        temSeparador = ponto >= 0;
        // "1.234" could mean 1234 or 1,234, so it is refused rather than guessed. "1.23" and
        // "1.2345" cannot be thousands and pass as decimals.
        if (temSeparador && fracao.size() == 3 && soDigitos(fracao) && soDigitos(inteira)) {
            if (motivo)
                *motivo = QStringLiteral("um ponto seguido de três dígitos pode separar milhares ou decimais; "
                                         "escreva 1.234,00 ou 1,234");
            return false;
        }
    }
    // Fourteen whole digits times 10000 stay below 10^18, which fits a qint64, so the arithmetic
    // below cannot overflow. A separator with nothing after it ("12,") is refused, as is one with
    // nothing before it (",50").
    if (inteira.isEmpty() || inteira.size() > 14 || fracao.size() > 4 || (temSeparador && fracao.isEmpty())
        || !soDigitos(inteira) || !soDigitos(fracao))
        return false;
    qint64 raw = 0;
    for (QChar c : inteira)
        raw = raw * 10 + (c.unicode() - '0');
    raw *= 10000;
    // The weight of the next decimal, in ten-thousandths. "12,05" gives 120000 + 0 * 1000 + 5 *
    // 100 = 120500.
    qint64 escala = 1000;
    for (QChar c : fracao) {
        raw += (c.unicode() - '0') * escala;
        escala /= 10;
    }
    *out = fromRaw(negativo ? -raw : raw);
    return true;
}

QString TblMoeda::toString() const
{
    // The sign is handled apart from the magnitude because -5000 / 10000 is 0 and would lose it;
    // this way -5000 reads "-0,5000". Four decimals are written whatever the value.
    const qint64 a = m_raw < 0 ? -m_raw : m_raw;
    return QStringLiteral("%1%2,%3")
        .arg(m_raw < 0 ? QStringLiteral("-") : QString())
        .arg(a / 10000)
        .arg(a % 10000, 4, 10, QChar(u'0'));
}

// ---- TblBanco -------------------------------------------------------------

void TblBanco::setCodigo(const QString& v)
{
    const QString c = F(v, 3);
    m_codigo = c == u"000" ? QString() : c;
    // What F(value, 3) drops must be zeros, else the code names another bank.
    m_recusado.clear();
    const char16_t* s = reinterpret_cast<const char16_t*>(v.utf16());
    qsizetype b, e;
    detail::aparar(s, v.size(), b, e);
    // Looks at the characters before the last three. "0341" has only a zero there and is accepted;
    // "1341" has a 1, so the whole given value is kept for the error message.
    for (qsizetype i = b; i + 3 < e; ++i)
        if (s[i] != u'0') {
            m_recusado = v;
            break;
        }
}

QString TblBanco::Digito() const
{
    if (m_codigo.isEmpty())
        return QString();
    return Modulo11(m_codigo, 9, false);
}

QString TblBanco::Nome() const
{
    return NomeBanco(m_codigo);
}

// ---- TblTitulo ------------------------------------------------------------

TblTitulo::TblTitulo()
    : LocalPagamento(QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"))
{
}

void TblTitulo::Assign(const TblTitulo& s)
{
    if (&s == this)
        return;
    // The whole-object assignment below also copies the source's clocks, so the target's own are
    // moved out first and put back afterwards. Fields added to the class are then copied without a
    // change here.
    TblRelogio proprio = std::move(m_relogio);
    TblRelogioHora propria = std::move(m_relogioHora);
    *this = s;
    m_relogio = std::move(proprio);
    m_relogioHora = std::move(propria);
}

QString TblTitulo::DigitoNossoNumero() const
{
    // One-character digits share prebuilt texts: no allocation per read.
    static const QString kUm[11] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                    QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                    QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("P")};
    const TblDigito d = DigitoNossoNumeroDe(*this);
    // Longer results, and single characters other than 0-9 and P, have no prebuilt text and go
    // through str().
    if (d.n == 1) {
        if (d.c[0] >= '0' && d.c[0] <= '9')
            return kUm[d.c[0] - '0'];
        if (d.c[0] == 'P')
            return kUm[10];
    }
    return d.str();
}

namespace {

const QDate kPrimeiroVencimento(1997, 10, 7);
// Days after the processing day that a factor tells apart (it repeats every 9,000).
constexpr qint64 kDiasDistintosDoFator = 9000;

// Refuses what the bar code cannot carry, naming the field.
void recusarSeInvalido(const TblTitulo& t)
{
    // The first check that fails decides the message, and the later ones rely on the earlier: the
    // date comparisons assume a valid date.
    const TblBanco& banco = t.Cedente.ContaBancaria.Banco;
    if (!banco.CodigoRecusado().isEmpty())
        throw EblErro(QStringLiteral("Cedente.ContaBancaria.Banco.Codigo: o código do banco \"%1\" tem mais de 3 "
                                     "dígitos e seria lido como o banco %2")
                          .arg(banco.CodigoRecusado(), banco.Codigo()));
    // Must precede the comparison below: an invalid QDate also sorts before the base day and would
    // be reported as too early, with an empty date in the text.
    if (!t.DataVencimento.isValid())
        throw EblErro(QStringLiteral(
            "DataVencimento: a data de vencimento não foi informada; o código de barras exige vencimento a partir de 07/10/1997"));
    if (t.DataVencimento < kPrimeiroVencimento)
        throw EblErro(QStringLiteral(
                          "DataVencimento: a data de vencimento %1 é anterior a 07/10/1997 e não cabe no código de barras")
                          .arg(t.DataVencimento.toString(kFormatoData)));
    // The factor of the base day is 0000, which the banks read as "no due date".
    if (t.DataVencimento == kPrimeiroVencimento)
        throw EblErro(QStringLiteral("DataVencimento: a data de vencimento 07/10/1997 dá o fator 0000, que os bancos "
                                     "leem como título sem vencimento"));
    // The factor restarts every 9,000 days: a due date further ahead of the
    // processing day reads as an earlier one.
    const QDate processamento = t.DataProcessamento.isValid() ? t.DataProcessamento : t.hoje();
    // Exactly 9,000 days ahead still passes; 9,001 does not. Past due dates give a negative count
    // and pass.
    if (processamento.daysTo(t.DataVencimento) > kDiasDistintosDoFator)
        throw EblErro(QStringLiteral("DataVencimento: a data de vencimento %1 está a mais de 9.000 dias da data de "
                                     "processamento %2, e o fator de vencimento não a distingue de uma data anterior")
                          .arg(t.DataVencimento.toString(kFormatoData), processamento.toString(kFormatoData)));
    if (t.ValorDocumento.raw() < 0)
        throw EblErro(QStringLiteral("ValorDocumento: o valor do documento %1 não pode ser negativo")
                          .arg(t.ValorDocumento.toString()));
    // The amount has ten digits in the bar code, so 10^10 cents (100.000.000,00) is the first
    // value that would lose its leading digit. This and the negative test protect the digit loop
    // in montarCodigoBarras.
    if (t.ValorDocumento.centavos() >= Q_INT64_C(10000000000))
        throw EblErro(QStringLiteral(
                          "ValorDocumento: o valor do documento %1 não cabe no código de barras (máximo 99.999.999,99)")
                          .arg(t.ValorDocumento.toString()));
}

} // namespace

namespace detail {

// The 44 digits of a title into out; the caller has the refusals done here.
void montarCodigoBarras(TblTitulo& t, char* out)
{
    const TblClasseBanco& classe = ClasseCodigoBarra(t);
    recusarSeInvalido(t);
    // Built aside, so out is written only when nothing has thrown. Positions: 0-2 bank, 3 the
    // fixed 9, 4 the general check digit, 5-8 due-date factor, 9-18 cents, 19-43 free field.
    char c[44];
    formatarDireto(t.Cedente.ContaBancaria.Banco.Codigo(), 3, false, '0', c);
    c[3] = '9';
    int fator = fatorDeDias(diasDesdeBase(t.DataVencimento));
    for (int i = 8; i >= 5; --i, fator /= 10)
        c[i] = char('0' + fator % 10);
    qint64 cents = t.ValorDocumento.centavos();
    // Filled from the right, which leaves leading zeros: 1.234,50 is 123450 cents and becomes
    // "0000123450".
    for (int i = 18; i >= 9; --i, cents /= 10)
        c[i] = char('0' + cents % 10);
    classe.ops.GetCampoLivreCodigoBarra(t, c + 19);
    // The title is taken by non-const reference because of this side effect: for bank 021 the 25
    // free-field digits are also kept in ChaveASBACE, and for other banks a value left from an
    // earlier build is removed.
    if (c[0] == '0' && c[1] == '2' && c[2] == '1') // the stored code is "021"
        t.ChaveASBACE = QString::fromLatin1(c + 19, 25);
    else if (!t.ChaveASBACE.isEmpty())
        t.ChaveASBACE.clear();
    // Comes last because the digit is derived from the other positions; position 4 itself has not
    // been filled until now.
    c[4] = char('0' + digitoGeralCodigoBarras(c));
    for (int i = 0; i < 44; ++i)
        out[i] = c[i];
}

} // namespace detail

TblCobCodBar TblTitulo::CodigoBarra()
{
    char c[44];
    detail::montarCodigoBarras(*this, c);
    return TblCobCodBar(QString::fromLatin1(c, 44));
}

} // namespace kf::boleto
