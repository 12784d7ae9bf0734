// Rights and allocation check of a payable title's cost lines (see the header).
#include "payables/rateio_regras.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/routines/database_routines.h"
#include "core/util/extenso.h"

#include <QCoreApplication>

namespace kf::payables {

namespace {

// Guards the cost lines of a payable title: it decides whether the user may touch them, adds lines
// from an allocation table and compares their sum with the title's value. The decision itself is a
// pure function that returns a refusal text or nothing; a wrapper fills its input from the
// database and configuration, shows the refusal and aborts. The table path calls that wrapper
// before it asks the user anything or opens its unit of work. The sum check only reads and hands
// its text back to the caller.
QString verbo(OperacaoDistribuicao operacao)
{
    switch (operacao) {
    case OperacaoDistribuicao::Adicionar:
        return QStringLiteral("adicionar");
    case OperacaoDistribuicao::Alterar:
        return QStringLiteral("alterar");
    case OperacaoDistribuicao::Excluir:
        // Leaves the switch for the final return, so every path yields a verb for the refusal
        // texts.
        break;
    }
    return QStringLiteral("excluir");
}

QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Rateio", texto); }

} // namespace

// The tests run from general to specific, and the first that matches decides. With
// permiteExcluirDistribFin 1, approval on, situation "A" and alterarDistribuicao 0, origin "P" is
// allowed, while another origin reaches the last test and is refused if the user has an employee
// row.
std::optional<QString> RecusaDistribuicao(OperacaoDistribuicao operacao, const DireitosDistribuicao& d)
{
    // This one flag gates adding and changing as well as deleting. It defaults to 0, so a user
    // without an employee row is refused here.
    if (d.permiteExcluirDistribFin == 0)
        return tr("Usuário não possui permissão para %1 a Distribuição Financeira !").arg(verbo(operacao));
    if (!d.aprovacaoPagamento)
        return std::nullopt;
    if (d.situacaoAprovacao != QLatin1String("A") && d.situacaoAprovacao != QLatin1String("V"))
        return std::nullopt;
    if (d.origem == QLatin1String("P"))
        return std::nullopt;
    if (d.possuiFuncionario && d.alterarDistribuicao == 0)
        return tr("Usuário não possui permissão para %1 a Distribuição Financeira de Títulos Aprovados ou Vistados !")
            .arg(verbo(operacao));
    return std::nullopt;
}

void PermissaoDistribuicao(OperacaoDistribuicao operacao, const QString& situacaoAprovacao, const QString& origem)
{
    DireitosDistribuicao d;
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT NVL(PERMITE_EXCLUIR_DISTRIB_FIN, 0) PERMITE, NVL(ALTERAR_DISTRIBUICAO, 0) ALTERA "
                                "FROM KEPRA_RH.FUNCIONARIO WHERE USERNAME = :usuario"));
    q.ParamByName(QStringLiteral("usuario")).SetAsString(UsuarioBanco());
    q.Open();
    // Without a row the struct keeps its zeros; NVL makes a null column count as 0 too.
    if (!q.IsEmpty()) {
        d.possuiFuncionario = true;
        d.permiteExcluirDistribFin = q.FieldByName(QStringLiteral("PERMITE")).AsInteger();
        d.alterarDistribuicao = q.FieldByName(QStringLiteral("ALTERA")).AsInteger();
    }
    d.aprovacaoPagamento = ConfigKepra(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() == 1;
    d.situacaoAprovacao = situacaoAprovacao;
    d.origem = origem;
    if (const auto recusa = RecusaDistribuicao(operacao, d)) {
        MessageDlg(*recusa, MsgType::Information, mbOK);
        // The user has already seen the message. Callers get no result to test: a normal return
        // means the operation is allowed.
        SilentAbort();
    }
}

bool AplicaTabelaRateio(qint64 chaveTitulo, const QString& idTabela, const QString& situacaoAprovacao,
                        const QString& origem)
{
    if (idTabela.trimmed().isEmpty())
        return false;
    bool numero = false;
    const qint64 tabela = idTabela.trimmed().toLongLong(&numero);
    // The text " 12 " is trimmed and gives 12, but "12a" stops here, before any right is read or
    // question shown.
    if (!numero)
        throw Error(tr("'%1' não é um valor inteiro válido").arg(idTabela));
    PermissaoDistribuicao(OperacaoDistribuicao::Adicionar, situacaoAprovacao, origem);
    const QString descricao = BuscaValor(QStringLiteral("KEPRA_GER.TABELA_RATEIO"), QStringLiteral("DESCRICAO"),
                                         QStringLiteral("ID_TABELA_RATEIO"), tabela)
                                  .toString();
    if (MessageDlg(tr("Deseja incluir a Distribuição Financeira com base na Tabela %1?").arg(descricao),
                   MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return false;
    // Opened only after the Yes, so the unit of work does not span the wait for the user's answer.
    db::UnitOfWork unidade(db::Database::require(QStringLiteral("Data_Base")), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_tabela_rateio"));
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT KEPRA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR(:tabela, :titulo) "
                                "FROM DUAL"));
    q.ParamByName(QStringLiteral("tabela")).SetAsInteger(tabela);
    q.ParamByName(QStringLiteral("titulo")).SetAsInteger(chaveTitulo);
    // The package function is called through this select and its result is not read, so the final
    // true means the call raised no error, not that a certain number of lines was added.
    q.Open();
    q.Close();
    unidade.commit();
    return true;
}

QString MensagemRateio(qint64 somaCentavos, qint64 valorCentavos)
{
    // Both amounts go into one arg call, which replaces %1 and %2 in a single pass.
    return tr("O total do rateio custo ( %1 ) não confere com o \r\nvalor do título ( %2 ) !")
        .arg(FormataCentavos(somaCentavos), FormataCentavos(valorCentavos));
}

// Example: a title of 100000 cents with three lines of 33333 sums to 99999, so the text is
// returned; one more cent on any line gives nothing.
std::optional<QString> DivergenciaRateio(const TituloRateio& titulo)
{
    if (!titulo.abertoParaEdicao || titulo.valorCentavos == 0)
        return std::nullopt;
    db::Query especie;
    especie.SetSQLText(QStringLiteral("SELECT NVL(OBRIGATORIO_RATEIO_CUSTO_PAGAR, 0) OBRIGATORIO FROM KEPRA_FIN.ESPECIE_TITULO "
                                      "WHERE SEQUENCIAL_ESPECIE_TITULO = :especie"));
    especie.ParamByName(QStringLiteral("especie")).SetValue(titulo.sequencialEspecie);
    especie.Open();
    if (especie.IsEmpty() || especie.FieldByName(QStringLiteral("OBRIGATORIO")).AsInteger() != 1)
        return std::nullopt;
    db::Query soma;
    // A sum over no rows is null, which NVL turns into 0. A title without lines therefore differs
    // from its nonzero value and gets the message when its species requires the allocation.
    soma.SetSQLText(QStringLiteral("SELECT NVL(SUM(VALOR), 0) TOTAL FROM KEPRA_FIN.CUSTO_TITULO_PAGAR "
                                   "WHERE SEQUENCIAL_TITULO_PAGAR = :chave"));
    soma.ParamByName(QStringLiteral("chave")).SetAsInteger(titulo.chave);
    soma.Open();
    const qint64 total = soma.FieldByName(QStringLiteral("TOTAL")).AsCents();
    if (total == titulo.valorCentavos)
        return std::nullopt;
    return MensagemRateio(total, titulo.valorCentavos);
}

} // namespace kf::payables
