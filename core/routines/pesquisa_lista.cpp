// The shared search pieces of the title lists (pesquisa_lista.h).
#include "core/routines/pesquisa_lista.h"

#include "core/app/errors.h"

#include <QDate>

namespace kf {

QString AplicaCaixa(const QString& texto, Caixa caixa)
{
    return caixa == Caixa::Maiusculas ? texto.toUpper() : caixa == Caixa::Minusculas ? texto.toLower() : texto;
}

QStringList BlocosDaSituacao(std::span<const LinhaSituacao> tabela, bool aberto, bool liquidado, bool vencido)
{
    // The first matching row decides; a later row with the same three values is never reached.
    for (const LinhaSituacao& l : tabela) {
        if (l.aberto != aberto || l.liquidado != liquidado || l.vencido != vencido)
            continue;
        QStringList r;
        // An unused slot holds a null pointer and is skipped, so a row may carry no, one or two
        // blocks. A matching row without blocks gives the same empty list as no match.
        for (const char* b : l.blocos)
            if (b)
                r << QString::fromLatin1(b);
        return r;
    }
    return {};
}

// The index is padded with zeros to two digits: 3 gives "CRITERIO-03".
QString BlocoDoCampo(int indice) { return QStringLiteral("CRITERIO-%1").arg(indice, 2, 10, QLatin1Char('0')); }

QStringList TodosOsBlocos(std::span<const char* const> fixos, int campos)
{
    QStringList r;
    for (const char* b : fixos)
        r << QString::fromLatin1(b);
    for (int i = 0; i < campos; ++i)
        r << BlocoDoCampo(i);
    return r;
}

const QStringList& OperadoresTextuais()
{
    static const QStringList l = {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado")};
    return l;
}

const QStringList& OperadoresRelacionais()
{
    static const QStringList l = {QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral("<="),
                                  QStringLiteral(">"),  QStringLiteral(">="), QStringLiteral("<>")};
    return l;
}

QString OperadorSQL(const QString& operador)
{
    // The match is exact, including case. The word itself must never reach the SQL: it selects
    // LIKE here, and EnvolveParaOperador puts the "%" on the content instead.
    if (OperadoresTextuais().contains(operador))
        return QStringLiteral("LIKE");
    if (OperadoresRelacionais().contains(operador))
        return operador;
    throw Error(QStringLiteral("Operador de pesquisa inválido: %1").arg(operador));
}

// With "ana", Contendo gives "%ana%", Iniciado "ana%" and Finalizado "%ana". A relational operator
// leaves the text unwrapped, since "%" would then be compared literally.
QString EnvolveParaOperador(const QString& texto, const QString& operador)
{
    if (operador == QLatin1String("Contendo"))
        return QLatin1Char('%') + texto + QLatin1Char('%');
    if (operador == QLatin1String("Iniciado"))
        return texto + QLatin1Char('%');
    if (operador == QLatin1String("Finalizado"))
        return QLatin1Char('%') + texto;
    return texto;
}

namespace {
// An empty text passes, which NumeroDoTexto relies on when one side of the comma is missing. The
// range test admits ASCII digits only.
bool soDigitos(QStringView t)
{
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// "1.234.567": groups of three after the first, which has one to three.
bool agrupado(QStringView t)
{
    const auto grupos = t.split(u'.');
    if (grupos.size() < 2 || grupos.front().isEmpty() || grupos.front().size() > 3)
        return false;
    // The first group is recognised by its data pointer, because it alone may have fewer than
    // three digits.
    for (QStringView g : grupos)
        if (!soDigitos(g) || (g.data() != grupos.front().data() && g.size() != 3))
            return false;
    return true;
}
} // namespace

NumeroDecimal NumeroDoTexto(const QString& texto, bool& ok)
{
    ok = false;
    QStringView t = QStringView(texto).trimmed();
    const bool negativo = t.startsWith(u'-');
    if (negativo || t.startsWith(u'+'))
        t = t.mid(1);
    QString inteiro, fracao;
    // The Windows settings of the installations use the decimal comma and
    // the point between thousands; a lone point is the decimal point.
    if (const qsizetype virgula = t.indexOf(u','); virgula >= 0) {
        // With "1.234,56" the left side is grouped, so inteiro becomes "1234" and fracao "56";
        // "12.34,5" is refused here because its points do not group thousands.
        const QStringView esquerda = t.left(virgula);
        if (esquerda.contains(u'.') && !agrupado(esquerda))
            return {};
        inteiro = esquerda.toString().remove(u'.');
        fracao = t.mid(virgula + 1).toString();
    } else if (agrupado(t)) {
        // Grouping is tested before the single point, so "1.234" reads as 1234 while "12.5" falls
        // to the next branch and stays 12.5.
        inteiro = t.toString().remove(u'.');
    } else if (const qsizetype ponto = t.indexOf(u'.'); ponto >= 0) {
        inteiro = t.left(ponto).toString();
        fracao = t.mid(ponto + 1).toString();
    } else {
        inteiro = t.toString();
    }
    // This check catches what the splitting let through: a second comma or point ends up in fracao
    // and is no digit, and a sign alone leaves both parts empty. "5," and ",5" pass.
    if ((inteiro.isEmpty() && fracao.isEmpty()) || !soDigitos(inteiro) || !soDigitos(fracao))
        return {};
    // The last digit is kept, so "000" becomes "0" and "007,50" ends as "7.50"; ",5" gets its zero
    // just below and ends as "0.5".
    while (inteiro.size() > 1 && inteiro.front() == u'0')
        inteiro.remove(0, 1);
    if (inteiro.isEmpty())
        inteiro = QStringLiteral("0");
    // Set only once the text is accepted, so every earlier return leaves ok false.
    ok = true;
    QString r = (negativo ? QStringLiteral("-") : QString()) + inteiro;
    if (!fracao.isEmpty())
        r += QLatin1Char('.') + fracao;
    return {r};
}

void ParametrosIniciaisDaPesquisa(db::Query& query)
{
    query.ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(0);
    query.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(0);
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        query.ParamByName(QString::fromLatin1(p)).SetAsString(QStringLiteral("N"));
    query.ParamByName(QStringLiteral("USUARIO")).SetAsString(QString());
    query.ParamByName(QStringLiteral("HOJE")).SetAsDate(QDate::currentDate());
}

void AplicaOperadorDoBloco(db::Query& query, QHash<QString, QString>& aplicados, const QString& bloco,
                           const QString& operador)
{
    // After the first replacement the tagged lines hold no "==" any more, so a different operator
    // for the same block has no effect until the caller restores the SQL and clears the record.
    if (aplicados.contains(bloco))
        return;
    // Refused before anything is recorded or rewritten.
    const QString sql = OperadorSQL(operador);
    aplicados.insert(bloco, operador);
    const QString tag = QStringLiteral("/*") + bloco + QStringLiteral("(I)*/");
    for (QString& linha : query.SQL())
        if (linha.contains(tag))
            linha.replace(QStringLiteral("=="), sql);
}

void AtribuiConteudo(db::Param& parametro, const QVariant& valor)
{
    // Tested before the switch because this type's id is assigned at run time and cannot be a case
    // label.
    if (valor.metaType() == QMetaType::fromType<NumeroDecimal>()) {
        // Sent as written, typed numeric: exact, whatever its digits.
        parametro.SetAsString(valor.value<NumeroDecimal>().texto);
        parametro.SetDataType(db::FieldType::Float);
        return;
    }
    switch (valor.typeId()) {
    case QMetaType::Double:
        parametro.SetAsFloat(valor.toDouble());
        break;
    case QMetaType::QDate:
        parametro.SetAsDate(valor.toDate());
        break;
    // Integers and date-times also come here and are bound as their text.
    default:
        parametro.SetAsString(valor.toString());
    }
}

} // namespace kf
