// The boleto data model: defaults, copies, the bank code's normalisation and
// the title's derived values (nosso-número digit and bar code).
#include "boleto_engine/blModelo.h"

#include "boleto_engine/blCobranca.h"
#include "boleto_engine/blCodigoBarras.h"
#include "boleto_engine/blDigitos.h"

namespace kf::boleto {

// ---- TblMoeda -------------------------------------------------------------

bool TblMoeda::parse(const QString& text, TblMoeda* out)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    bool negativo = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negativo = s.startsWith(u'-');
        s.remove(0, 1);
    }
    QChar decimal = u'.';
    if (s.contains(u',')) {
        decimal = u',';
        // With a decimal comma, dots group thousands.
        s.remove(u'.');
    }
    const qsizetype p = s.indexOf(decimal);
    const QString inteira = p < 0 ? s : s.left(p);
    const QString fracao = p < 0 ? QString() : s.mid(p + 1);
    if (inteira.isEmpty() || inteira.size() > 14 || fracao.size() > 4 || (p >= 0 && fracao.isEmpty()))
        return false;
    qint64 raw = 0;
    for (QChar c : inteira) {
        if (c < u'0' || c > u'9')
            return false;
        raw = raw * 10 + (c.unicode() - '0');
    }
    raw *= 10000;
    qint64 escala = 1000;
    for (QChar c : fracao) {
        if (c < u'0' || c > u'9')
            return false;
        raw += (c.unicode() - '0') * escala;
        escala /= 10;
    }
    *out = fromRaw(negativo ? -raw : raw);
    return true;
}

QString TblMoeda::toString() const
{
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
    TblRelogio proprio = std::move(m_relogio);
    *this = s;
    m_relogio = std::move(proprio);
}

QString TblTitulo::DigitoNossoNumero() const
{
    // One-character digits share prebuilt texts: no allocation per read.
    static const QString kUm[11] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                    QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                    QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("P")};
    const TblDigito d = DigitoNossoNumeroDe(*this);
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

// Refuses what the bar code cannot carry, naming the field.
void recusarSeInvalido(const TblTitulo& t)
{
    if (!t.DataVencimento.isValid())
        throw EblErro(QStringLiteral(
            "DataVencimento: a data de vencimento não foi informada; o código de barras exige vencimento a partir de 07/10/1997"));
    if (t.DataVencimento < kPrimeiroVencimento)
        throw EblErro(QStringLiteral(
                          "DataVencimento: a data de vencimento %1 é anterior a 07/10/1997 e não cabe no código de barras")
                          .arg(t.DataVencimento.toString(u"dd/MM/yyyy")));
    if (t.ValorDocumento.raw() < 0)
        throw EblErro(QStringLiteral("ValorDocumento: o valor do documento %1 não pode ser negativo")
                          .arg(t.ValorDocumento.toString()));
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
    char c[44];
    formatarDireto(t.Cedente.ContaBancaria.Banco.Codigo(), 3, false, '0', c);
    c[3] = '9';
    int fator = fatorDeDias(diasDesdeBase(t.DataVencimento));
    for (int i = 8; i >= 5; --i, fator /= 10)
        c[i] = char('0' + fator % 10);
    qint64 cents = t.ValorDocumento.centavos();
    for (int i = 18; i >= 9; --i, cents /= 10)
        c[i] = char('0' + cents % 10);
    classe.ops.GetCampoLivreCodigoBarra(t, c + 19);
    if (c[0] == '0' && c[1] == '2' && c[2] == '1') // the stored code is "021"
        t.ChaveASBACE = QString::fromLatin1(c + 19, 25);
    else if (!t.ChaveASBACE.isEmpty())
        t.ChaveASBACE.clear();
    // General digit over the 43 others (weights 2-9 from the right, position
    // 5 left out): remainders 0, 1 and 10 give 1.
    int soma = 0;
    int peso = 2;
    for (int i = 43; i >= 0; --i) {
        if (i == 4)
            continue;
        soma += valorDigito(c[i]) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    const int dv = (r <= 1 || r == 10) ? 1 : 11 - r;
    c[4] = char('0' + dv);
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
