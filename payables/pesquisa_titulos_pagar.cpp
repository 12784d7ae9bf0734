// The search tables of the payable-title list (pesquisa_titulos_pagar.h).
#include "payables/pesquisa_titulos_pagar.h"

#include "core/app/errors.h"

#include <QLocale>

#include <array>

namespace kf::payables {

namespace {

constexpr std::array<CampoPesquisaPagar, 14> kCampos = {{
    {"Numero_Titulo", "NUMERO_TITULO", ConversaoPagar::Texto},
    {"Sequencial_Titulo_Pagar", "CHAVE", ConversaoPagar::Numero},
    {"Codigo_Especie", "CODIGO_ESPECIE", ConversaoPagar::Texto},
    {"Numero_Titulo_Banco", "NUMERO_TITULO_BANCO", ConversaoPagar::Texto},
    {"Favorecido", "FAVORECIDO", ConversaoPagar::Texto},
    {"Nome_Fantasia_Fornecedor", "NOME_FANTASIA", ConversaoPagar::Texto},
    {"Data_Emissao", "DATA_EMISSAO", ConversaoPagar::Data},
    {"Data_Vencimento", "DATA_VENCIMENTO", ConversaoPagar::Data},
    {"Data_Baixa", "DATA_BAIXA", ConversaoPagar::Data},
    {"Valor", "VALOR", ConversaoPagar::Numero},
    {"Código Fornecedor", "CODIGO_FORNECEDOR", ConversaoPagar::Texto},
    {"No. Ordem Venda", "NUMERO_ORDEM_VENDA", ConversaoPagar::Texto},
    {"No. Referência Frigorifico", "NUMERO_REFERENCIA_FRIGORIFICO", ConversaoPagar::Texto},
    {"No. Referência Cliente", "NUMERO_REFERENCIA_CLIENTE", ConversaoPagar::Texto},
}};

struct LinhaSituacao {
    bool aberto, liquidado, vencido;
    std::array<const char*, 2> blocos;
};

constexpr LinhaSituacao kSituacoes[] = {
    {true, false, false, {"CRITERIO-A", "CRITERIO-B"}}, // open, due today or later
    {true, true, false, {"CRITERIO-F", nullptr}},       // due today or later, or settled
    {true, false, true, {"CRITERIO-A", nullptr}},       // every open title
    {false, true, false, {"CRITERIO-D", nullptr}},      // settled
    {false, true, true, {"CRITERIO-C", nullptr}},       // due before today
    {false, false, true, {"CRITERIO-A", "CRITERIO-C"}}, // open and overdue
    {true, true, true, {nullptr, nullptr}},             // all
    {false, false, false, {nullptr, nullptr}},          // all
};

constexpr const char* kBlocosFixos[] = {"CRITERIO-A", "CRITERIO-B", "CRITERIO-C", "CRITERIO-D", "CRITERIO-E",
                                        "CRITERIO-U", "CRITERIO-U2", "CRITERIO-R", "CRITERIO-F"};

const QStringList& relacionais()
{
    static const QStringList l = {QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral("<="),
                                  QStringLiteral(">"),  QStringLiteral(">="), QStringLiteral("<>")};
    return l;
}

const QStringList& textuais()
{
    static const QStringList l = {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado")};
    return l;
}

[[noreturn]] void invalido(int indice)
{
    throw Error(QStringLiteral("Conteúdo inválido para o campo %1!").arg(QString::fromUtf8(kCampos[size_t(indice)].entrada)));
}

} // namespace

std::span<const CampoPesquisaPagar> camposPesquisaPagar() { return kCampos; }

QString blocoDoCampoPagar(int indice) { return QStringLiteral("CRITERIO-%1").arg(indice, 2, 10, QLatin1Char('0')); }

QStringList operadoresDoCampoPagar(int indice)
{
    if (indice == 1 || (indice >= 6 && indice <= 9))
        return relacionais();
    return textuais() + relacionais();
}

QString operadorSQLPagar(const QString& operador) { return receivables::operadorSQL(operador); }

bool operadorConhecido(const QString& operador) { return textuais().contains(operador) || relacionais().contains(operador); }

QString preparaConteudo(const QString& texto, Caixa caixa, const QString& operador)
{
    QString t = caixa == Caixa::Maiusculas ? texto.toUpper() : caixa == Caixa::Minusculas ? texto.toLower() : texto;
    t = t.trimmed();
    if (operador == QLatin1String("Contendo"))
        return QLatin1Char('%') + t + QLatin1Char('%');
    if (operador == QLatin1String("Iniciado"))
        return t + QLatin1Char('%');
    if (operador == QLatin1String("Finalizado"))
        return QLatin1Char('%') + t;
    return t;
}

QVariant converteConteudo(int indice, const QString& preparado)
{
    if (indice < 0 || indice >= int(kCampos.size()))
        throw Error(QStringLiteral("Campo de pesquisa desconhecido: %1").arg(indice));
    switch (kCampos[size_t(indice)].conversao) {
    case ConversaoPagar::Numero: {
        bool ok = false;
        const double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(preparado, &ok);
        if (ok)
            return v;
        const double c = QLocale::c().toDouble(preparado, &ok);
        if (!ok)
            invalido(indice);
        return c;
    }
    case ConversaoPagar::Data: {
        const QDate d = QDate::fromString(preparado, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            invalido(indice);
        return d;
    }
    case ConversaoPagar::Texto:
        break;
    }
    return preparado;
}

QStringList blocosDaSituacaoPagar(bool aberto, bool liquidado, bool vencido)
{
    for (const LinhaSituacao& l : kSituacoes) {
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

QStringList todosOsBlocosPagar()
{
    QStringList r;
    for (const char* b : kBlocosFixos)
        r << QString::fromLatin1(b);
    for (int i = 0; i < int(kCampos.size()); ++i)
        r << blocoDoCampoPagar(i);
    return r;
}

Situacao clicaPagFor(Situacao s)
{
    if (s.pagfor) {
        s.aberto = true;
        s.vencido = true;
        s.liquidado = false;
    }
    return s;
}

CorLinha corDaLinha(bool selecionada, bool liquidado, const QDate& vencimento, const QDate& hoje)
{
    if (selecionada)
        return CorLinha::Branca;
    if (liquidado)
        return CorLinha::Padrao;
    return vencimento.isValid() && vencimento < hoje ? CorLinha::Vermelha : CorLinha::Azul;
}

} // namespace kf::payables
