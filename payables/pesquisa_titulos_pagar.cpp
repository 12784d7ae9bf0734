// The search tables of the payable-title list (pesquisa_titulos_pagar.h).
#include "payables/pesquisa_titulos_pagar.h"

#include "core/app/errors.h"
#include "core/routines/pesquisa_lista.h"

#include <array>

namespace kf::payables {

namespace {

// The position in this array is the index that operadoresDoCampoPagar, converteConteudo and the
// error text use, so moving or inserting an entry also changes which operators a field offers. The
// captions are UTF-8, as some carry accents.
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

// The eight rows cover every combination of the three flags, so no box state is without a row. A
// nullptr leaves a block slot unused; a row with two of them adds no condition.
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

// Indexes the table unchecked, so the caller must have tested the range; converteConteudo does
// that first.
[[noreturn]] void invalido(int indice)
{
    throw Error(QStringLiteral("Conteúdo inválido para o campo %1!").arg(QString::fromUtf8(kCampos[size_t(indice)].entrada)));
}

} // namespace

std::span<const CampoPesquisaPagar> camposPesquisaPagar() { return kCampos; }

QString blocoDoCampoPagar(int indice) { return BlocoDoCampo(indice); }

QStringList operadoresDoCampoPagar(int indice)
{
    // Index 1 is the key, 6 to 8 are the dates and 9 is the value: exactly the entries of kCampos
    // not marked Texto. Keep both in step.
    if (indice == 1 || (indice >= 6 && indice <= 9))
        return OperadoresRelacionais();
    return OperadoresTextuais() + OperadoresRelacionais();
}

QString operadorSQLPagar(const QString& operador) { return OperadorSQL(operador); }

bool operadorConhecido(const QString& operador) { return OperadoresTextuais().contains(operador) || OperadoresRelacionais().contains(operador); }

QString preparaConteudo(const QString& texto, Caixa caixa, const QString& operador)
{
    // Trimming comes before the wrapping, since blanks enclosed by the "%" signs could no longer
    // be trimmed and would become part of the pattern.
    return EnvolveParaOperador(AplicaCaixa(texto, caixa).trimmed(), operador);
}

QVariant converteConteudo(int indice, const QString& preparado)
{
    if (indice < 0 || indice >= int(kCampos.size()))
        throw Error(QStringLiteral("Campo de pesquisa desconhecido: %1").arg(indice));
    switch (kCampos[size_t(indice)].conversao) {
    case ConversaoPagar::Numero: {
        bool ok = false;
        const NumeroDecimal v = NumeroDoTexto(preparado, ok);
        if (!ok)
            invalido(indice);
        return QVariant::fromValue(v);
    }
    case ConversaoPagar::Data: {
        // A well-formed but impossible date such as 31/02/2024 gives an invalid QDate and is
        // refused too.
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
    return BlocosDaSituacao(kSituacoes, aberto, liquidado, vencido);
}

QStringList todosOsBlocosPagar()
{
    return TodosOsBlocos(kBlocosFixos, int(kCampos.size()));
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
    // The comparison is strict, so a title due today is still blue, and so is an open one without
    // a valid due date. Selection was tested first and therefore wins over every other state.
    return vencimento.isValid() && vencimento < hoje ? CorLinha::Vermelha : CorLinha::Azul;
}

} // namespace kf::payables
