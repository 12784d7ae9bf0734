// The bank account of a receivable title (see the header for the decisions).
#include "receivables/conta_corrente_titulo.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/query.h"
#include "core/routines/database_routines.h"

namespace kf::receivables {

namespace {

db::Field& campo(db::Dataset& ds, const char* nome) { return ds.FieldByName(QString::fromLatin1(nome)); }

// Only a row in Browse is put into Edit. A row already being inserted or edited keeps its state
// and its pending values.
void editando(db::Dataset& ds)
{
    if (ds.State() == db::DataSetState::Browse)
        ds.Edit();
}

QVariant nomeDaConta(const QVariant& chave)
{
    return BuscaValor(QStringLiteral("KEPRA_FIN.CONTA_CORRENTE"), QStringLiteral("NOME"),
                      QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), chave);
}

// Two nulls count as equal, and a null against a value counts as a change, even against 0.
// Otherwise the keys are compared as numbers: null to 5 is a change, while 5 to 5.0 is not.
bool mudou(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() != b.isNull();
    return a.toDouble() != b.toDouble();
}

} // namespace

void ContaCorrenteTitulo::Lembra(db::Dataset& titulo)
{
    old_banco = campo(titulo, "CODIGO_BANCO").Value();
    old_conta = campo(titulo, "SEQUENCIAL_CONTA_CORRENTE").Value();
}

// Picks the check by whether the title has an account number and whether its key or bank changed.
// A title with DATA_BAIXA filled skips the checks and the clearing, but its values are still
// remembered.
void ContaCorrenteTitulo::ValidaContaCorrente(db::Dataset& titulo)
{
    // leConta and verificaInativa read these members instead of the row, so they must be filled
    // before either is called.
    new_banco = campo(titulo, "CODIGO_BANCO").Value();
    new_conta = campo(titulo, "SEQUENCIAL_CONTA_CORRENTE").Value();
    if (campo(titulo, "DATA_BAIXA").IsNull()) {
        const bool temNumero = !campo(titulo, "NUMERO_CONTA").AsString().isEmpty();
        if (temNumero && (mudou(new_conta, old_conta) || mudou(new_banco, old_banco)))
            leConta(titulo);
        else if (!temNumero)
            verificaInativa(titulo);
        // Runs after verificaInativa, which reads BANCO_CORRESPONDENTE: clearing the columns first
        // would make that check return at once.
        if (!temNumero)
            semConta(titulo);
    }
    // A refusal aborts before this line, so the old pair still differs and the next attempt is
    // checked again. After leConta has redirected the title, the pair remembered is the account
    // pointed to, not new_conta.
    Lembra(titulo);
}

// Clears the key and name but leaves NUMERO_CONTA. Setting PesquisarConta again makes the next
// SaiNumeroConta resolve that number anew, even if the user does not change it.
void ContaCorrenteTitulo::recusa(db::Dataset& titulo, const QString& mensagem)
{
    PesquisarConta = true;
    MessageDlg(mensagem, MsgType::Error, mbOK);
    editando(titulo);
    campo(titulo, "SEQUENCIAL_CONTA_CORRENTE").Clear();
    campo(titulo, "NOME_CONTA_CORRENTE").Clear();
    // leConta goes on reading the query right after its calls to this method, so it depends on
    // control not coming back from here.
    SilentAbort();
}

// Reads the typed account together with the one it points to. The inner joins require an agency
// and a bank, and the filter ties the key to the title's bank; the left joins keep the row when
// there is no account pointed to.
void ContaCorrenteTitulo::leConta(db::Dataset& titulo)
{
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "SELECT /*PRG #4049*/ C.NOME, C.SEQUENCIAL_CONTA_CORRENTE, C.NUMERO_CONTA, A.CODIGO_BANCO,\n"
        "       B.BANCO_CORRESPONDENTE, C.SEQ_CONTA_CORRESPONDENTE, CC.NUMERO_CONTA NUMERO_CONTA_APONTADA,\n"
        "       AA.CODIGO_BANCO BANCO_APONTADO, C.CODIGO_EMPRESA\n"
        "  FROM KEPRA_FIN.CONTA_CORRENTE C\n"
        " INNER JOIN KEPRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
        " INNER JOIN KEPRA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO\n"
        "  LEFT JOIN KEPRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = C.SEQ_CONTA_CORRESPONDENTE\n"
        "  LEFT JOIN KEPRA_FIN.AGENCIA AA ON AA.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
        " WHERE C.SEQUENCIAL_CONTA_CORRENTE = :CONTA AND A.CODIGO_BANCO = :BANCO"));
    q.ParamByName(QStringLiteral("CONTA")).SetAsFloat(new_conta.toDouble());
    q.ParamByName(QStringLiteral("BANCO")).SetAsFloat(new_banco.toDouble());
    q.Open();
    if (q.IsEmpty() || new_conta.isNull())
        recusa(titulo, QStringLiteral("Conta corrente inválida ou não pertence ao banco informado!"));
    if (nUtilizaEmpresaLocal == 1 &&
        campo(titulo, "CODIGO_EMPRESA_LOCAL").AsFloat() != q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat())
        recusa(titulo, QStringLiteral("A Conta Corrente informada pertence a outra empresa. Por favor verifique!"));
    editando(titulo);
    campo(titulo, "NOME_CONTA_CORRENTE").SetValue(q.FieldByName(QStringLiteral("NOME")).Value());
    const db::Field& apontada = q.FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"));
    const bool correspondente = q.FieldByName(QStringLiteral("BANCO_CORRESPONDENTE")).AsInteger() == 1;
    // The redirect needs both a bank flagged as correspondent and a pointed-to key that is neither
    // null nor 0. In any other case the typed account stays on the title.
    if (correspondente && !apontada.IsNull() && apontada.AsFloat() != 0) {
        const QVariant digitada = q.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).Value();
        const QVariant bancoDigitado = q.FieldByName(QStringLiteral("CODIGO_BANCO")).Value();
        // The two accounts trade places. If account 10 points to 25, the title ends with
        // SEQUENCIAL_CONTA_CORRENTE 25 and SEQ_CONTA_CORRESPONDENTE 10, and bank, number and name
        // follow the same pattern.
        campo(titulo, "SEQUENCIAL_CONTA_CORRENTE").SetValue(apontada.Value());
        campo(titulo, "CODIGO_BANCO").SetValue(q.FieldByName(QStringLiteral("BANCO_APONTADO")).Value());
        campo(titulo, "NUMERO_CONTA").SetValue(q.FieldByName(QStringLiteral("NUMERO_CONTA_APONTADA")).Value());
        campo(titulo, "NOME_CONTA_CORRENTE").SetValue(nomeDaConta(apontada.Value()));
        campo(titulo, "NOME_BANCO_CORRESPONDENTE")
            .SetValue(BuscaValor(QStringLiteral("KEPRA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"),
                                 bancoDigitado));
        campo(titulo, "NOME_CONTA_CORRES").SetValue(nomeDaConta(digitada));
        campo(titulo, "SEQ_CONTA_CORRESPONDENTE").SetValue(digitada);
        campo(titulo, "BANCO_CORRESPONDENTE").SetValue(bancoDigitado);
        campo(titulo, "NUMERO_CONTA_CORRES").SetValue(q.FieldByName(QStringLiteral("NUMERO_CONTA")).Value());
        return;
    }
    campo(titulo, "SEQUENCIAL_CONTA_CORRENTE").SetValue(q.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).Value());
    campo(titulo, "SEQ_CONTA_CORRESPONDENTE").Clear();
    campo(titulo, "BANCO_CORRESPONDENTE").Clear();
}

// Covers a title without an account number. The lookup runs only when the key changed, is not null
// and the title has a correspondent bank; otherwise nothing is read or refused.
void ContaCorrenteTitulo::verificaInativa(db::Dataset& titulo)
{
    if (!mudou(new_conta, old_conta) || campo(titulo, "BANCO_CORRESPONDENTE").IsNull() || new_conta.isNull())
        return;
    const QVariant ativa = BuscaValor(QStringLiteral("KEPRA_FIN.CONTA_CORRENTE"), QStringLiteral("ATIVA"),
                                      QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), new_conta);
    if (ativa.toString() == QLatin1String("S"))
        return;
    PesquisarConta = true;
    editando(titulo);
    campo(titulo, "SEQUENCIAL_CONTA_CORRENTE").Clear();
    MessageDlg(QStringLiteral("Número da conta inválido! Verifique!"), MsgType::Warning, mbOK);
    SilentAbort();
}

// NUMERO_CONTA is not in the list because this runs only when it is already empty. The row goes
// into Edit even if the columns hold nothing.
void ContaCorrenteTitulo::semConta(db::Dataset& titulo)
{
    editando(titulo);
    for (const char* c : {"SEQUENCIAL_CONTA_CORRENTE", "NOME_CONTA_CORRENTE", "NOME_BANCO_CORRESPONDENTE",
                          "NOME_CONTA_CORRES", "SEQ_CONTA_CORRESPONDENTE", "BANCO_CORRESPONDENTE",
                          "NUMERO_CONTA_CORRES"})
        campo(titulo, c).Clear();
}

// Unlike semConta, this also drops the typed number. It serves the failure path of SaiNumeroConta.
void ContaCorrenteTitulo::limpaContaCorrente(db::Dataset& titulo)
{
    editando(titulo);
    for (const char* c : {"SEQUENCIAL_CONTA_CORRENTE", "NUMERO_CONTA", "NOME_CONTA_CORRENTE"})
        campo(titulo, c).Clear();
}

void ContaCorrenteTitulo::SaiNumeroConta(db::Dataset& titulo)
{
    if (!PesquisarConta)
        return;
    // Reset before the work, so leaving the field again without a change does not search again or
    // repeat the question.
    PesquisarConta = false;
    if (campo(titulo, "NUMERO_CONTA").AsString().isEmpty()) {
        campo(titulo, "SEQUENCIAL_CONTA_CORRENTE").Clear();
        campo(titulo, "NOME_CONTA_CORRENTE").Clear();
        return;
    }
    try {
        db::Query q;
        // COUNT(*) OVER () puts the total number of matches on every row, so the first row tells
        // whether the number is ambiguous. With RESTRITO 0 the company condition is true for every
        // account.
        q.SetSQLText(QStringLiteral(
            "SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NOME, COUNT(*) OVER () QUANTAS\n"
            "  FROM KEPRA_FIN.CONTA_CORRENTE C\n"
            " INNER JOIN KEPRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
            " WHERE A.CODIGO_BANCO = :BANCO AND C.NUMERO_CONTA = :NUMERO\n"
            "   AND (:RESTRITO = 0 OR C.CODIGO_EMPRESA = :EMPRESA\n"
            "        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F\n"
            "                                 WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))\n"
            " ORDER BY C.SEQUENCIAL_CONTA_CORRENTE"));
        q.ParamByName(QStringLiteral("BANCO")).SetAsFloat(campo(titulo, "CODIGO_BANCO").AsFloat());
        q.ParamByName(QStringLiteral("NUMERO")).SetAsString(campo(titulo, "NUMERO_CONTA").AsString());
        q.ParamByName(QStringLiteral("RESTRITO")).SetAsInteger(nUtilizaEmpresaLocal == 1 ? 1 : 0);
        q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(campo(titulo, "CODIGO_EMPRESA_LOCAL").AsFloat());
        q.Open();
        const int quantas = q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("QUANTAS")).AsInteger();
        // With one match key and name come from the same row; with none, a null QVariant empties
        // both.
        if (quantas < 2) {
            campo(titulo, "SEQUENCIAL_CONTA_CORRENTE")
                .SetValue(quantas ? q.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).Value() : QVariant());
            campo(titulo, "NOME_CONTA_CORRENTE").SetValue(quantas ? q.FieldByName(QStringLiteral("NOME")).Value() : QVariant());
            return;
        }
        MessageDlg(QStringLiteral("Existem várias contas correntes com o número informado..\r Informe a conta corrente "
                                  "desejada na pesquisa a seguir!"),
                   MsgType::Warning, mbOK);
        // A null answer means the user cancelled: the number goes too, since it alone does not
        // identify an account.
        const QVariant escolhida = pesquisaContaCorrente(5);
        if (escolhida.isNull()) {
            campo(titulo, "NUMERO_CONTA").Clear();
            campo(titulo, "NOME_CONTA_CORRENTE").Clear();
            return;
        }
        campo(titulo, "SEQUENCIAL_CONTA_CORRENTE").SetValue(escolhida);
        campo(titulo, "NOME_CONTA_CORRENTE").SetValue(nomeDaConta(escolhida));
    } catch (const Abort&) {
        // An abort passes through without touching the row; other exceptions first empty the
        // account in the handler below.
        throw;
    } catch (...) {
        limpaContaCorrente(titulo);
        throw;
    }
}

bool ContaCorrenteTitulo::BuscarDadosConta(db::Dataset& titulo, double sequencialContaCorrente)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT C.NOME, B.CODIGO_BANCO, B.NOME NOME_BANCO, A.CODIGO_AGENCIA, A.NOME NOME_AGENCIA\n"
                                "  FROM KEPRA_FIN.CONTA_CORRENTE C\n"
                                " INNER JOIN KEPRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
                                " INNER JOIN KEPRA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO\n"
                                " WHERE C.SEQUENCIAL_CONTA_CORRENTE = :CONTA"));
    q.ParamByName(QStringLiteral("CONTA")).SetAsFloat(sequencialContaCorrente);
    q.Open();
    if (q.IsEmpty())
        return false;
    // Edit state is entered only once a row was found, so a false answer leaves the title's state
    // alone too.
    editando(titulo);
    campo(titulo, "NOME_CONTA_CORRENTE").SetValue(q.FieldByName(QStringLiteral("NOME")).Value());
    return true;
}

} // namespace kf::receivables
