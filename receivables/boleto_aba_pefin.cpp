// The PEFIN boleto of the detail's "Serasa/PEFIN" tab. The generated title
// exists only to render the boleto (stored on the item): the database's
// block, the rendering, the removal of the title and the item's link are one
// unit of work, so a failure at any step leaves neither the title nor the
// link.
#include "receivables/boleto_aba.h"

#include "boleto_issuing/emissao_janela.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/routines/database_routines.h"
#include "receivables/titulo_receber_detalhe.h"

namespace kf::receivables {

// Builds a boleto for one PEFIN item through a title generated just for it. The item and its
// remittance are read first, and a missing item or an open remittance ends the work before
// anything is generated. A database block then creates the title, whose key is read back from the
// item and put in the shared list that the clause-in routines fill. The issuing window renders
// with the item's id and base date, after which the item's link is cleared and the title deleted
// by that same key.
void VisualizaBoletoPefin(TF_Titulo_Receber_Novo_Detalhe& detalhe, double idItem)
{
    db::Query item;
    item.SetSQLText(QStringLiteral("SELECT I.ID_SERASA_PEFIN_ITEM, I.DATA_BASE, P.DATA_FECHAMENTO, P.USUARIO_FECHAMENTO,\n"
                                   "       P.NUMERO_REMESSA\n"
                                   "  FROM KEPRA_FIN.SERASA_PEFIN_ITEM I\n"
                                   "  JOIN KEPRA_FIN.SERASA_PEFIN P ON P.ID_SERASA_PEFIN = I.ID_SERASA_PEFIN\n"
                                   " WHERE I.ID_SERASA_PEFIN_ITEM = :ITEM"));
    item.ParamByName(QStringLiteral("ITEM")).SetAsInteger(qint64(idItem));
    item.Open();
    // An unknown id ends quietly, without a message; the inner join gives the same result for an
    // item without a remittance row.
    if (item.IsEmpty())
        return;
    // The remittance counts as open only while both closing fields are null, so either one filled
    // in lets the boleto through.
    if (item.FieldByName(QStringLiteral("DATA_FECHAMENTO")).IsNull() &&
        item.FieldByName(QStringLiteral("USUARIO_FECHAMENTO")).IsNull()) {
        MessageDlg(QStringLiteral("Atenção! Não é possivel visualizar o boleto pois a remessa ") +
                       item.FieldByName(QStringLiteral("NUMERO_REMESSA")).AsString() +
                       QStringLiteral(" ainda não foi fechada. Por favor, verifique!"),
                   MsgType::Error, mbOK);
        SilentAbort();
    }
    const QDate dataBase = item.FieldByName(QStringLiteral("DATA_BASE")).AsDate();

    db::UnitOfWork unidade(db::Database::require(QStringLiteral("Data_Base")));
    db::Query bloco;
    bloco.SetSQLText(QStringLiteral("DECLARE v_titulo NUMBER; BEGIN v_titulo := "
                                    "KEPRA_FIN.PKG_SERASA_PEFIN_ITEM.GERA_BOLETO_PEFIN(:p_id_serasa_pefin_item); "
                                    "COMMIT; END;"));
    bloco.ParamByName(QStringLiteral("p_id_serasa_pefin_item")).SetAsInteger(qint64(idItem));
    bloco.ExecSQL();
    // The block keeps the function's result in a local PL/SQL variable and binds nothing out, so
    // the key has to be read from the item's row.
    const QVariant gerado = BuscaValor(QStringLiteral("KEPRA_FIN.SERASA_PEFIN_ITEM"),
                                       QStringLiteral("SEQUENCIAL_TITULO_GERADO"), QStringLiteral("ID_SERASA_PEFIN_ITEM"),
                                       qint64(idItem));
    // Clearing must come before inserting, and both calls must use the same number, or the list
    // would not hold just this title.
    LimpaClausulaIn(10);
    InsereClausulaIn(10, gerado);
    {
        boleto_issuing::TF_eDocImpressaoBoleto emissao(&detalhe);
        emissao.ImpressaoBoletoPelaTelaTituloReceber = detalhe.ImpressaoBoletoPelaTelaTituloReceber;
        emissao.ID_SERASA_PEFIN_ITEM = idItem;
        emissao.Imprimir = 0;
        // An empty launcher is not assigned, since that would overwrite the window's default.
        if (visualizacaoPefin())
            emissao.lancador = visualizacaoPefin();
        emissao.GerarBoleto(QStringLiteral("M"), QStringLiteral("N"), 0, dataBase, QString(), true, true, false);
    }
    // From here on only `gerado` still holds the key, because this update empties the column it
    // came from; the delete below depends on it.
    db::Query limpa;
    limpa.SetSQLText(QStringLiteral("UPDATE KEPRA_FIN.SERASA_PEFIN_ITEM SET SEQUENCIAL_TITULO_GERADO = NULL"
                                    " WHERE ID_SERASA_PEFIN_ITEM = :ITEM"));
    limpa.ParamByName(QStringLiteral("ITEM")).SetAsInteger(qint64(idItem));
    limpa.ExecSQL();
    db::Query apaga;
    apaga.SetSQLText(QStringLiteral("DELETE FROM KEPRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    apaga.ParamByName(QStringLiteral("TITULO")).SetAsString(gerado.toString());
    apaga.ExecSQL();
    unidade.commit();
}

// The static starts empty and is returned by reference, so a launcher assigned through it stays in
// force for later calls until it is replaced.
boleto_issuing::LancadorArquivo& visualizacaoPefin()
{
    static boleto_issuing::LancadorArquivo lancador;
    return lancador;
}

} // namespace kf::receivables
