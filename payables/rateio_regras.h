// The rules of a payable title's cost lines ("Distribuição Financeira") that
// other steps call: the per-user right to add, change or delete lines, and
// the check that the lines add up to the title's value.
//
// Decisions a reader might question:
// - The right is a pure decision over what was read (RecusaDistribuicao), so
//   its table of cases runs without a database; PermissaoDistribuicao reads
//   the user's row and is what every handler calls before it writes.
// - The allocation check compares whole cents of the database sum with the
//   title's value: comparing the two amounts as formatted texts is the
//   same comparison, without a floating-point sum in between.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace kf::payables {

enum class OperacaoDistribuicao { Adicionar = 0, Alterar = 1, Excluir = 2 };

// What the right depends on.
struct DireitosDistribuicao {
    bool possuiFuncionario = false;   // a KEPRA_RH.FUNCIONARIO row for the user
    int permiteExcluirDistribFin = 0; // PERMITE_EXCLUIR_DISTRIB_FIN (0 without a row)
    int alterarDistribuicao = 0;      // ALTERAR_DISTRIBUICAO
    bool aprovacaoPagamento = false;  // ConfigKepra APROVACAO_PAGAMENTO = 1
    QString situacaoAprovacao;        // the title's SITUACAO_APROVACAO
    QString origem;                   // the title's ORIGEM
};

// The refusal text, or nothing when the operation is allowed.
std::optional<QString> RecusaDistribuicao(OperacaoDistribuicao operacao, const DireitosDistribuicao& direitos);

// Reads the database user's rights for the title and, when refused, shows the
// information and stops silently (kf::Abort).
void PermissaoDistribuicao(OperacaoDistribuicao operacao, const QString& situacaoAprovacao, const QString& origem);

// "SpeedButton5": the user's right to add lines is checked first, then the
// question naming the table; Yes adds the table's shares as the title's lines
// in one unit of work (a savepoint inside an open transaction, no commit of
// its own). Answers whether lines were added; an empty table id does nothing.
bool AplicaTabelaRateio(qint64 chaveTitulo, const QString& idTabela, const QString& situacaoAprovacao,
                        const QString& origem);

// What the allocation check reads of the title.
struct TituloRateio {
    qint64 chave = 0;
    qint64 valorCentavos = 0;
    QVariant sequencialEspecie; // SEQUENCIAL_ESPECIE_TITULO
    bool abertoParaEdicao = true; // the detail's AtivaOuDesativa
};

// The error text when the lines of a title whose species requires the
// allocation do not add up to its value to the cent; nothing otherwise
// (a title of value 0, a read-only title, a species without the rule).
std::optional<QString> DivergenciaRateio(const TituloRateio& titulo);

// The refusal's message for a sum and a value in cents.
QString MensagemRateio(qint64 somaCentavos, qint64 valorCentavos);

} // namespace kf::payables
