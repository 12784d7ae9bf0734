// The shared search pieces of the title lists (pesquisa_lista.h).
#include "core/routines/pesquisa_lista.h"

#include <QDate>
#include <QLocale>

namespace kf {

QString AplicaCaixa(const QString& texto, Caixa caixa)
{
    return caixa == Caixa::Maiusculas ? texto.toUpper() : caixa == Caixa::Minusculas ? texto.toLower() : texto;
}

QStringList BlocosDaSituacao(std::span<const LinhaSituacao> tabela, bool aberto, bool liquidado, bool vencido)
{
    for (const LinhaSituacao& l : tabela) {
        if (l.aberto != aberto || l.liquidado != liquidado || l.vencido != vencido)
            continue;
        QStringList r;
        for (const char* b : l.blocos)
            if (b)
                r << QString::fromLatin1(b);
        return r;
    }
    return {};
}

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
    return OperadoresTextuais().contains(operador) ? QStringLiteral("LIKE") : operador;
}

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

double NumeroDoTexto(const QString& texto, bool& ok)
{
    // The Windows settings of the installations use the decimal comma.
    const double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(texto, &ok);
    if (ok)
        return v;
    return QLocale::c().toDouble(texto, &ok);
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
    if (aplicados.contains(bloco))
        return;
    aplicados.insert(bloco, operador);
    const QString tag = QStringLiteral("/*") + bloco + QStringLiteral("(I)*/");
    const QString sql = OperadorSQL(operador);
    for (QString& linha : query.SQL())
        if (linha.contains(tag))
            linha.replace(QStringLiteral("=="), sql);
}

void AtribuiConteudo(db::Param& parametro, const QVariant& valor)
{
    switch (valor.typeId()) {
    case QMetaType::Double:
        parametro.SetAsFloat(valor.toDouble());
        break;
    case QMetaType::QDate:
        parametro.SetAsDate(valor.toDate());
        break;
    default:
        parametro.SetAsString(valor.toString());
    }
}

} // namespace kf
