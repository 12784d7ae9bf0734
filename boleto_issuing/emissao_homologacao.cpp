// The approval check of the window's current title against the approval row
// of its account and species: the key recorded while in homologation (with a
// history row), compared once approved. The session's divergence rows of the
// account and species are replaced by each check, so two users never empty
// or read each other's rows.
#include "boleto_issuing/emissao_chave.h"
#include "boleto_issuing/emissao_janela.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/routines/database_routines.h"
#include "core/routines/station_routines.h"
#include "core/util/conversion_error.h"

namespace kf::boleto_issuing {

namespace {

// Both units of work in this code, the one around the whole check and the one around the key
// recording, take their connection from here, so they work on the same named database.
db::Database& baseDados() { return db::Database::require(QStringLiteral("Data_Base")); }

// Writes one row per divergence, and nothing for an empty list. It neither deletes nor commits:
// VerificaHomologacaoBoleto clears the old rows first and holds the unit of work open, so the new
// set is committed together with that delete.
void InsereDivergencias(const THomologacaoBoleto& h, const std::vector<Divergencia>& divergencias)
{
    for (const Divergencia& d : divergencias) {
        db::Query q;
        q.SetSQLText(QStringLiteral(
            "INSERT INTO KEPRA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA,"
            " SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO, VALOR_ANTIGO, VALOR_NOVO)"
            " VALUES (:CONTA, :ESPECIE, :TITULO, :CAMPO, :ANTIGO, :NOVO)"));
        // The ids are held as doubles. Going through qint64 keeps every digit, whereas
        // QString::number on the double itself keeps six significant ones: 12345678 would become
        // "1.23457e+07" instead of "12345678".
        q.ParamByName(QStringLiteral("CONTA")).SetAsString(QString::number(qint64(h.sequencial_conta_corrente)));
        q.ParamByName(QStringLiteral("ESPECIE")).SetAsString(QString::number(qint64(h.Id_especie_cobranca)));
        q.ParamByName(QStringLiteral("TITULO")).SetAsString(QString::number(qint64(h.Sequencial_titulo_receber)));
        q.ParamByName(QStringLiteral("CAMPO")).SetAsString(d.campo);
        q.ParamByName(QStringLiteral("ANTIGO")).SetAsString(d.valorAntigo);
        q.ParamByName(QStringLiteral("NOVO")).SetAsString(d.valorNovo);
        q.ExecSQL();
    }
}

// Takes the account first and the species second, the reverse of ConsultaHomologacaoBoleto. Both
// are doubles, so the compiler does not notice a swap.
void ExcluiDivergenciasHomologacao(double conta, double especie)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("DELETE FROM KEPRA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"
                                " WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA AND ID_ESPECIE_COBRANCA = :ESPECIE"));
    q.ParamByName(QStringLiteral("CONTA")).SetAsString(QString::number(qint64(conta)));
    q.ParamByName(QStringLiteral("ESPECIE")).SetAsString(QString::number(qint64(especie)));
    q.ExecSQL();
}

// The server's time and the database user, read in one statement: the key
// row and its history row carry the same pair.
struct MomentoUsuario {
    QDateTime agora;
    QString usuario;
};

MomentoUsuario MomentoEUsuarioDoServidor()
{
    db::Query q;
    // USER is a reserved word in Oracle, so it needs the quotes to serve as an alias. The quotes
    // also keep the mixed case of "Data", the name the field is read by below.
    q.SetSQLText(QStringLiteral("SELECT SYSDATE \"Data\", USER \"USER\" FROM DUAL"));
    q.Open();
    return {q.FieldByName(QStringLiteral("Data")).AsDateTime(), q.FieldByName(QStringLiteral("USER")).AsString()};
}

// Expects h as loaded by ConsultaHomologacaoBoleto, with the title number filled in afterwards,
// since the query does not supply it. The commit is reached only when both the update and the
// history insert have run.
void GravaChaveHomologacao(const THomologacaoBoleto& h, const QString& chaveCifrada)
{
    db::UnitOfWork unidade(baseDados(), db::UnitOfWork::Mode::ReadWrite, QStringLiteral("kf_chave_homologacao"));
    const auto [agora, usuario] = MomentoEUsuarioDoServidor();
    bool ok = false;
    // A version that is not a whole number is stored as 1: "2" is written as 2, "x" as 1.
    const int versao = h.Versao_chave_boleto.toInt(&ok);
    db::Query q;
    // The CASE turns a null approval flag into 0 and otherwise keeps the column's own value, so
    // recording a key never changes a flag that is already set.
    q.SetSQLText(QStringLiteral("UPDATE KEPRA_FIN.HOMOLOGACAO_BOLETO SET CHAVE_BOLETO = :CHAVE, DATA_CHAVE_BOLETO = :DATA,"
                                " USUARIO_CHAVE_BOLETO = :USUARIO, VERSAO_CHAVE_BOLETO = :VERSAO,"
                                " HOMOLOGADO = CASE WHEN :NULO = 1 THEN 0 ELSE HOMOLOGADO END"
                                " WHERE ID_HOMOLOGACAO_BOLETO = :ID"));
    q.ParamByName(QStringLiteral("CHAVE")).SetAsString(chaveCifrada);
    q.ParamByName(QStringLiteral("DATA")).SetAsDateTime(agora);
    q.ParamByName(QStringLiteral("USUARIO")).SetAsString(usuario);
    q.ParamByName(QStringLiteral("VERSAO")).SetAsInteger(ok ? versao : 1);
    q.ParamByName(QStringLiteral("NULO")).SetAsInteger(h.Homologado.toString().isEmpty() ? 1 : 0);
    q.ParamByName(QStringLiteral("ID")).SetAsString(QString::number(qint64(h.Id_homologacao_boleto)));
    q.ExecSQL();
    db::Query hist;
    hist.SetSQLText(QStringLiteral(
        "INSERT INTO KEPRA_FIN.HISTORICO_HOMOLOGACAO (ID_HISTORICO_HOMOLOGACAO, SEQUENCIAL_CONTA_CORRENTE,"
        " ID_ESPECIE_COBRANCA, TIPO, SEQUENCIAL_TITULO_RECEBER, USUARIO, DATA)"
        " VALUES (KEPRA_FIN.SQ_HISTORICO_HOMOLOGACAO.NEXTVAL, :CONTA, :ESPECIE, 'B', :TITULO, :USUARIO, :DATA)"));
    hist.ParamByName(QStringLiteral("CONTA")).SetAsString(QString::number(qint64(h.sequencial_conta_corrente)));
    hist.ParamByName(QStringLiteral("ESPECIE")).SetAsString(QString::number(qint64(h.Id_especie_cobranca)));
    hist.ParamByName(QStringLiteral("TITULO")).SetAsString(QString::number(qint64(h.Sequencial_titulo_receber)));
    hist.ParamByName(QStringLiteral("USUARIO")).SetAsString(usuario);
    hist.ParamByName(QStringLiteral("DATA")).SetAsDateTime(agora);
    hist.ExecSQL();
    unidade.commit();
}

// The stored key in clear; a key that cannot be unscrambled counts as empty,
// which yields the count divergence.
QString ChaveGravadaClara(const QString& cifrada)
{
    // A row may hold no key at all, because GravaChaveHomologacao is given an empty text when no
    // key was built. Such a value was never scrambled, so it skips the routine.
    if (cifrada.isEmpty())
        return {};
    try {
        return CriptografaTexto(QStringLiteral("D"), cifrada, QString());
    } catch (const ConversionError&) {
        return {};
    }
}

} // namespace

// Resets h before the query, so nothing from an earlier lookup survives when no row is found. The
// id then stays 0, which is how VerificaHomologacaoBoleto recognises an account and species
// without an approval row.
void ConsultaHomologacaoBoleto(THomologacaoBoleto& h, double especie, double conta)
{
    h = THomologacaoBoleto{};
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT ID_HOMOLOGACAO_BOLETO, HOMOLOGADO, CHAVE_BOLETO, DATA_CHAVE_BOLETO,"
                                " USUARIO_CHAVE_BOLETO, VERSAO_CHAVE_BOLETO, ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE"
                                " FROM KEPRA_FIN.HOMOLOGACAO_BOLETO"
                                " WHERE ID_ESPECIE_COBRANCA = :id_especie_cobranca"
                                " AND SEQUENCIAL_CONTA_CORRENTE = :sequencial_conta_corrente"));
    q.ParamByName(QStringLiteral("id_especie_cobranca")).SetAsString(QString::number(qint64(especie)));
    q.ParamByName(QStringLiteral("sequencial_conta_corrente")).SetAsString(QString::number(qint64(conta)));
    q.Open();
    if (q.IsEmpty())
        return;
    h.Id_homologacao_boleto = q.FieldByName(QStringLiteral("ID_HOMOLOGACAO_BOLETO")).AsFloat();
    h.Homologado = q.FieldByName(QStringLiteral("HOMOLOGADO")).AsString();
    h.Chave_boleto = q.FieldByName(QStringLiteral("CHAVE_BOLETO")).AsString();
    h.Data_chave_boleto = q.FieldByName(QStringLiteral("DATA_CHAVE_BOLETO")).AsString();
    h.Usuario_chave_boleto = q.FieldByName(QStringLiteral("USUARIO_CHAVE_BOLETO")).AsString();
    h.Versao_chave_boleto = q.FieldByName(QStringLiteral("VERSAO_CHAVE_BOLETO")).AsString();
    h.Id_especie_cobranca = q.FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).AsFloat();
    h.sequencial_conta_corrente = q.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).AsFloat();
}

// COUNT yields a row even when nothing matches, so the field can be read without testing for an
// empty result.
bool ExisteDivergenciaHomologacao(double conta, double especie)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT COUNT(1) AS N FROM KEPRA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"
                                " WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA AND ID_ESPECIE_COBRANCA = :ESPECIE"));
    q.ParamByName(QStringLiteral("CONTA")).SetAsString(QString::number(qint64(conta)));
    q.ParamByName(QStringLiteral("ESPECIE")).SetAsString(QString::number(qint64(especie)));
    q.Open();
    return q.FieldByName(QStringLiteral("N")).AsLargeInt() > 0;
}

// Returns true only when divergence rows exist after the check. An empty title query, a missing
// approval row and an approval still in homologation all return false, so false does not mean that
// the keys were compared and matched.
bool VerificaHomologacaoBoleto(TF_eDocImpressaoBoleto& janela)
{
    db::Query& boleto = *janela.Q_Impressao_Boleto_Laser;
    if (boleto.IsEmpty())
        return false;
    LinhaDataset linha(boleto);
    // The correspondent account takes precedence over the default one. The same number must serve
    // the delete, the lookup and the final count, or they would look at different rows.
    const double conta = (linha.vazio("SEQ_CONTA_CORRESPONDENTE") ? linha.texto("SEQ_CONTA_CORRENTE_DEFAULT")
                                                                   : linha.texto("SEQ_CONTA_CORRESPONDENTE"))
                             .toDouble();
    const double especie = linha.texto("ID_ESPECIE_COBRANCA").toDouble();
    {
        // The session's rows of this account and species are replaced as a whole.
        db::UnitOfWork unidade(baseDados(), db::UnitOfWork::Mode::ReadWrite, QStringLiteral("kf_divergencia_homologacao"));
        ExcluiDivergenciasHomologacao(conta, especie);
        THomologacaoBoleto h;
        ConsultaHomologacaoBoleto(h, especie, conta);
        if (h.Id_homologacao_boleto == 0) {
            // The delete is committed here too, so divergences left by an earlier check disappear
            // even when there is no approval row to compare with.
            unidade.commit();
            return false;
        }
        h.Sequencial_titulo_receber = linha.texto("SEQUENCIAL_TITULO_RECEBER").toDouble();
        // Must come before the version test and the recording below. A row with version "0" is
        // treated as "1", so a key is built for it and, while in homologation, version 1 is
        // written back.
        if (h.Versao_chave_boleto.isEmpty() || h.Versao_chave_boleto == QLatin1String("0"))
            h.Versao_chave_boleto = QStringLiteral("1");
        const bool versao1 = h.Versao_chave_boleto == QLatin1String("1");
        LinhaDataset financeiro(*janela.Q_ParametrosFinanceiro), vendas(*janela.Q_Parametros);
        // Answers empty text for every column. It takes the place of a parameter query without
        // rows, so the key is still built instead of reading fields from an empty dataset.
        struct Vazia : LinhaEmissao {
            QString texto(const char*) const override { return {}; }
        } vazia;
        // The casts give both arms of each choice the common base type, since Vazia and
        // LinhaDataset do not convert to each other. Versions other than 1 get an empty key.
        const QString chave =
            versao1 ? MontaChaveHomologacaoBoleto({linha,
                                                   janela.Q_ParametrosFinanceiro->IsEmpty()
                                                       ? static_cast<const LinhaEmissao&>(vazia)
                                                       : financeiro,
                                                   janela.Q_Parametros->IsEmpty() ? static_cast<const LinhaEmissao&>(vazia)
                                                                                  : vendas,
                                                   janela.V_ObservacaoBoleto, janela.V_PostoAgencia,
                                                   janela.V_DadosAgenciaBoleto})
                    : QString();
        const QString homologado = h.Homologado.toString();
        // A null flag and "0" both mean still in homologation. Each check in that state overwrites
        // the recorded key with the current title's, so the last one checked before approval is
        // the reference afterwards.
        if (homologado.isEmpty() || homologado == QLatin1String("0")) {
            GravaChaveHomologacao(h, chave.isEmpty() ? QString() : CriptografaTexto(QStringLiteral("E"), chave, QString()));
            // Committed before the message, so the transaction does not stay open while the user
            // reads it.
            unidade.commit();
            MessageBox(QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"), QStringLiteral(".:: Advertência ::."),
                       MsgType::Warning, mbOK);
            return false;
        }
        if (versao1) {
            // The stored key goes first and the current title's second. Both pass through
            // DivideChave, so they are compared field by field.
            const auto divergencias =
                ComparaCamposChaveHomologacao(DivideChave(ChaveGravadaClara(h.Chave_boleto)), DivideChave(chave));
            InsereDivergencias(h, divergencias);
            unidade.commit();
            // Only a lone count divergence gets a message here. Other differences are left in the
            // table and reach the caller through the return value.
            if (divergencias.size() == 1 && divergencias[0].campo == kCampoQuantidadeChave)
                MessageBox(QStringLiteral("Houve Alteração na quantidade de registro que compõem a chave de homologação!"),
                           QStringLiteral(".:: Erro ::."), MsgType::Warning, mbOK);
        } else {
            // No comparison is made for other versions, but the delete still has to be committed.
            unidade.commit();
        }
    }
    // Read after the unit has closed, so the answer comes from the table's rows and not from the
    // list in memory.
    return ExisteDivergenciaHomologacao(conta, especie);
}

void TF_eDocImpressaoBoleto::VerificaHomologacao()
{
    // Assigned on every call, so a true left by one title is cleared when the next check returns
    // false.
    VDivergenciaHomologacao = VerificaHomologacaoBoleto(*this);
}

} // namespace kf::boleto_issuing
