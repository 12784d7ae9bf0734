// The instruction rules shared by the bulk window and the detail's tab (see
// the header for the decisions).
#include "receivables/instrucao_regras.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/query.h"
#include "core/routines/database_routines.h"
#include "core/util/conversion_error.h"

#include <QRegularExpression>

namespace kf::receivables {

// Reads a catalogue row and derives from it whether the user may give the instruction, how the
// complement edit is set and which check its text gets. The type letter read here drives both
// RegraDoComplemento and ValidaComplemento; they compare with capitals, so it is trimmed and
// upper-cased on reading. Amounts are parsed from text into integers without floating point: cents
// for complements, ten-thousandths for values that Truncar then brings to cents.
std::optional<InstrucaoCobranca> LeInstrucaoCobranca(qint64 codigo, bool somenteVisiveis)
{
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "SELECT I.CODIGO_INSTRUCAO_COBRANCA, I.DESCRICAO, I.CAMPO_MODIFICACAO, I.COMPLEMENTO, I.TIPO_COMPLEMENTO,\n"
        "       I.GERA_REMESSA, I.ATUALIZA_TITULO, I.VISIVEL_TITULO_RECEBER, I.NECESSITA_APROVACAO,\n"
        "       KEPRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(I.CODIGO_INSTRUCAO_COBRANCA) PERMISSAO\n"
        "  FROM KEPRA_FIN.INSTRUCAO_COBRANCA I\n"
        " WHERE I.CODIGO_INSTRUCAO_COBRANCA = :CODIGO\n"
        "   AND (:SOMENTE_VISIVEIS = 0 OR I.VISIVEL_TITULO_RECEBER = 1)"));
    q.ParamByName(QStringLiteral("CODIGO")).SetAsInteger(codigo);
    q.ParamByName(QStringLiteral("SOMENTE_VISIVEIS")).SetAsInteger(somenteVisiveis ? 1 : 0);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    auto texto = [&](const char* c) { return q.FieldByName(QString::fromLatin1(c)).AsString(); };
    auto inteiro = [&](const char* c) { return q.FieldByName(QString::fromLatin1(c)).AsInteger(); };
    InstrucaoCobranca i;
    i.codigo = q.FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA")).AsLargeInt();
    i.descricao = texto("DESCRICAO");
    i.campoModificacao = texto("CAMPO_MODIFICACAO").trimmed().toUpper();
    i.complemento = inteiro("COMPLEMENTO");
    i.tipoComplemento = texto("TIPO_COMPLEMENTO").trimmed().toUpper();
    i.geraRemessa = inteiro("GERA_REMESSA");
    i.atualizaTitulo = inteiro("ATUALIZA_TITULO");
    i.visivelTituloReceber = inteiro("VISIVEL_TITULO_RECEBER");
    i.necessitaAprovacao = inteiro("NECESSITA_APROVACAO");
    i.permitida = inteiro("PERMISSAO") == 1;
    return i;
}

QString MensagemPermissao(const QString& usuario, const QString& descricao)
{
    return QStringLiteral("Operação não permitida! Usuário: \"%1\", não tem permissão na instrução de cobrança: "
                          "\"%2\".  Por favor, verifique")
        .arg(usuario, descricao);
}

QString MensagemPermissaoExclusao(const QString& usuario)
{
    return QStringLiteral("Operação não permitida! Usuário: \"%1\", não tem permissão na instrução de cobrança.  "
                          "Por favor, verifique!")
        .arg(usuario);
}

void RecusaPermissao(const InstrucaoCobranca& instrucao)
{
    MessageDlg(MensagemPermissao(UsuarioBanco(), instrucao.descricao), MsgType::Information, mbOK);
    SilentAbort();
}

// Without a complement the edit stays disabled and holds "."; "V" is enabled but read-only with
// the same "."; "D" gets the date mask. For other types texto stays unset and the caller leaves
// the edit's text alone.
RegraComplemento RegraDoComplemento(const InstrucaoCobranca& instrucao)
{
    RegraComplemento r;
    if (instrucao.complemento != 1) {
        r.texto = QStringLiteral(".");
        return r;
    }
    r.habilitado = true;
    if (instrucao.tipoComplemento == QLatin1String("D"))
        r.mascara = QStringLiteral("99/99/0000");
    else if (instrucao.tipoComplemento == QLatin1String("V")) {
        r.texto = QStringLiteral(".");
        r.somenteLeitura = true;
    }
    return r;
}

// The pattern checks only the shape; QDate then decides whether the day exists, and gives an
// invalid date when it does not.
QDate DataDoComplemento(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^\\s*(\\d{2})/(\\d{2})/(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

// Types other than "N" and "D" pass unchecked. For "N" zero is accepted and a negative amount
// refused.
QString ValidaComplemento(const QString& tipoComplemento, const QString& texto)
{
    if (tipoComplemento == QLatin1String("N")) {
        const std::optional<qint64> c = CentavosDoComplemento(texto);
        if (!c)
            throw ConversionError(QStringLiteral("'%1' não é um valor numérico válido").arg(texto));
        if (*c < 0)
            return QStringLiteral("Não são permitidos valores negativos!");
    } else if (tipoComplemento == QLatin1String("D")) {
        if (!DataDoComplemento(texto).isValid())
            return QStringLiteral("Data inválida. Por favor, verifique!");
    }
    return {};
}

std::optional<qint64> CentavosDoComplemento(const QString& texto)
{
    // Thousands points only in groups of three before a decimal comma.
    static const QRegularExpression virgula(QStringLiteral("^(-?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d{1,2}))?$"));
    // Tried before the comma form, so "1.23" is 123 cents, while "1.234" fails here for its three
    // decimals and is read by the other pattern as 123400 cents.
    static const QRegularExpression ponto(QStringLiteral("^(-?)(\\d+)\\.(\\d{1,2})$"));
    const QString t = texto.trimmed();
    QRegularExpressionMatch m = ponto.match(t);
    if (!m.hasMatch())
        m = virgula.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    QString inteiro = m.captured(2);
    inteiro.remove(QLatin1Char('.'));
    // Fifteen digits times 100 still fit in 64 bits; longer numbers are refused instead of
    // overflowing.
    if (inteiro.size() > 15)
        return std::nullopt;
    // Pads the decimals to two digits: "1,5" gives "50" and so 150 cents, and "1" gives "00".
    const QString decimais = (m.captured(3) + QStringLiteral("00")).left(2);
    const qint64 c = inteiro.toLongLong() * 100 + decimais.toInt();
    return m.captured(1).isEmpty() ? c : -c;
}

// The sign is written apart because -5 / 100 is zero and would lose it: -5 gives "-0,05".
QString ComplementoDeCentavos(qint64 centavos)
{
    const qint64 a = centavos < 0 ? -centavos : centavos;
    return QStringLiteral("%1%2,%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// Missing places are filled with zeros: "1.5" gives 15000. Fourteen digits before the separator
// keep the product within 64 bits.
std::optional<qint64> DecimosMilesimos(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^(-?)(\\d{1,14})(?:[.,](\\d{0,4}))?$"));
    const QRegularExpressionMatch m = forma.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const qint64 v = m.captured(2).toLongLong() * 10000 + (m.captured(3) + QStringLiteral("0000")).left(4).toInt();
    return m.captured(1).isEmpty() ? v : -v;
}

qint64 Truncar(qint64 decimosMilesimos)
{
    const qint64 a = decimosMilesimos < 0 ? -decimosMilesimos : decimosMilesimos;
    // The fourth decimal is dropped, not carried: 10049 gives 100, since 49 / 10 is 4, and 10050
    // gives 101.
    const qint64 centavos = a / 100 + ((a % 100) / 10 >= 5 ? 1 : 0);
    return decimosMilesimos < 0 ? -centavos : centavos;
}

} // namespace kf::receivables
