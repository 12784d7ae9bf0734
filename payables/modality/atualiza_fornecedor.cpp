/*
 * Copies the payee data of a modality row to the supplier's record once the user confirms. The
 * row's bank and modality decide which of two updates runs, the PIX key with its type or the bank
 * account with its digits, never both in one call. Values are read from the row by column name and
 * bound as parameters. An update that reaches no supplier is raised as an error, so it ends in the
 * same message and result as a database failure.
 */
#include "payables/modality/atualiza_fornecedor.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "payables/modality/chave_pix.h"

#include <QCoreApplication>

namespace kf::payables::modality {

namespace {

QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Modalidade", texto); }

// A null column comes out as empty text, which suits comparisons; the updates read `Valor`
// directly so that null can still be told from empty.
QString texto(const ColunasModalidade& l, const char* coluna)
{
    return l.Valor(QString::fromLatin1(coluna)).toString();
}

// Passes null on as an empty QVariant instead of turning it into empty text.
void ligaTexto(db::Query& q, const char* parametro, const QVariant& v)
{
    if (v.isNull())
        q.ParamByName(QString::fromLatin1(parametro)).SetValue(QVariant());
    else
        q.ParamByName(QString::fromLatin1(parametro)).SetAsString(v.toString());
}

// Goes through text, so a number held as a string is accepted: " 237 " binds 237. Blank or
// non-numeric text binds an empty value rather than 0.
void ligaNumero(db::Query& q, const char* parametro, const QVariant& v)
{
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (ok)
        q.ParamByName(QString::fromLatin1(parametro)).SetAsInteger(n);
    else
        q.ParamByName(QString::fromLatin1(parametro)).SetValue(QVariant());
}

// Runs an update of the supplier; one that reaches no supplier fails.
void executa(db::Query& q)
{
    q.ExecSQL();
    // SQL does not treat an update matching no row as an error, so the count is tested here and
    // the failure raised by hand.
    if (q.RowsAffected() == 0)
        throw Error(tr("Não foi possível atualizar os dados no cad. do forncedor!"));
}

// The key-type rules on the row's own type and key; false when refused.
bool checaChaveDaLinha(const ColunasModalidade& l)
{
    // Used when the caller supplies no check of its own. It shows the reason itself; the caller
    // only learns that the key was refused.
    const auto recusa = RecusaChavePix(IndiceDoTipoChave(texto(l, "TIPO_CHAVE")), texto(l, "CHAVE_PIX"));
    if (recusa)
        MessageDlg(*recusa, MsgType::Error, mbOK);
    return !recusa;
}

void gravaChavePix(const ColunasModalidade& l, const QVariant& fornecedor)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("UPDATE /*PRG #6018 */ kepra_mat.fornecedor "
                                "   SET tipo_chave = :tipo_chave, "
                                "       chave_pix  = :chave_pix "
                                " WHERE codigo_fornecedor = :fornecedor "));
    // Type and key are written together, so the supplier does not keep the type of an older key.
    ligaTexto(q, "tipo_chave", l.Valor(QStringLiteral("TIPO_CHAVE")));
    ligaTexto(q, "chave_pix", l.Valor(QStringLiteral("CHAVE_PIX")));
    ligaNumero(q, "fornecedor", fornecedor);
    executa(q);
}

// AtualizaContaFornecedor.
void gravaConta(const ColunasModalidade& l, const QVariant& fornecedor)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("UPDATE /*PRG #6018 */ kepra_mat.fornecedor "
                                "   SET codigo_banco = :banco, "
                                "       codigo_agencia = :agencia, "
                                "       digito_agencia = :digito_agencia, "
                                "       conta_corrente_fornecedor = :conta, "
                                "       digito_conta_corrente = :digito_conta "
                                " WHERE codigo_fornecedor = :fornecedor "));
    // All five columns are replaced, empty ones included, so an old digit does not stay beside a
    // new account.
    ligaNumero(q, "banco", l.Valor(QStringLiteral("CODIGO_BANCO_FORNECEDOR")));
    ligaTexto(q, "agencia", l.Valor(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")));
    ligaTexto(q, "digito_agencia", l.Valor(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR")));
    ligaTexto(q, "conta", l.Valor(QStringLiteral("CONTA_CORRENTE_FORNECEDOR")));
    ligaTexto(q, "digito_conta", l.Valor(QStringLiteral("DIGITO_CONTA_FORNECEDOR")));
    // A supplier code that is no number is bound empty, matches no record and makes `executa`
    // throw.
    ligaNumero(q, "fornecedor", fornecedor);
    executa(q);
}

// Shows the message and returns the result together, so each failing path can end in a single
// return.
AtualizacaoFornecedor falhou()
{
    MessageDlg(tr("Não foi possível atualizar os dados no cad. do forncedor!"), MsgType::Warning, mbOK);
    return AtualizacaoFornecedor::Falhou;
}

} // namespace

bool AtualizaChavePix(const QVariant& bancoModalidade, const QString& modalidade)
{
    const int banco = bancoModalidade.toString().trimmed().toInt();
    // A bank that is no number reads as 0, matches none of these and leads to the account update.
    const bool bancoPix = banco == 341 || banco == 237 || banco == 41 || banco == 637;
    return bancoPix && (modalidade.trimmed() == u"45" || modalidade.trimmed() == u"47");
}

AtualizacaoFornecedor AtualizaFornecedor(const ColunasModalidade& l, const QVariant& fornecedor,
                                         const std::function<bool()>& checaChave)
{
    const int resposta = MessageDlg(tr("Confirma a atualização dos dados referente \r a banco, agência e "
                                       "conta-corrente no cadastro do fornecedor?"),
                                    MsgType::Information, mbYes | mbNo);
    // Any answer but yes, closing the dialog included, leaves the supplier untouched.
    if (resposta != mrYes)
        return AtualizacaoFornecedor::NaoConfirmada;
    try {
        if (AtualizaChavePix(l.Valor(QStringLiteral("CODIGO_BANCO_MODALIDADE")), texto(l, "MODALIDADE_PAGAMENTO"))) {
            // The caller's check takes precedence over the row's own. Either way the key is judged
            // before the update is built, so a refused one writes nothing.
            if (!(checaChave ? checaChave() : checaChaveDaLinha(l)))
                return falhou();
            gravaChavePix(l, fornecedor);
            // Returns before the closing message, which is shown for the account update only; the
            // result tells the caller that the key was written.
            return AtualizacaoFornecedor::ChavePix;
        }
        gravaConta(l, fornecedor);
    } catch (const db::DatabaseError&) {
        return falhou();
    } catch (const Error&) {
        // Reached when `executa` found no supplier to update. The exception's own text is not
        // shown, since `falhou` gives the message.
        return falhou();
    }
    MessageDlg(tr("Dados atualizados!"), MsgType::Warning, mbOK);
    return AtualizacaoFornecedor::Conta;
}

} // namespace kf::payables::modality
