// Totals and layout reads of the modality rows; see modalidade_consultas.h.
#include "payables/modalidade_consultas.h"

#include "core/db/query.h"

namespace kf::payables {

// One row of sums comes back for the title. The inner select folds a row's remittance items into
// three flags before the join, so several items cannot multiply M.VALOR. Example: a row of 100,00
// with two "R" items has COM_REJEICAO 1, PAGA 0 and AGUARDANDO 0 and adds 100,00 once to the
// rejected total; a further item with a null RETORNO sets AGUARDANDO to 1 and takes it out. A row
// without items has null flags from the left join and falls to the ELSE 0.
QString SqlTotaisModalidade()
{
    return QStringLiteral(
        "SELECT /*PRG #4044*/ COUNT(*) LINHAS,\n"
        "       NVL(SUM(M.VALOR), 0) VALOR_TOTAL_LANCADO,\n"
        "       NVL(SUM(CASE WHEN S.COM_REJEICAO = 1 AND S.PAGA = 0 AND S.AGUARDANDO = 0\n"
        "                    THEN M.VALOR ELSE 0 END), 0) VALOR_TOTAL_REJEITADO,\n"
        "       NVL(SUM(CASE WHEN S.PAGA = 1 THEN M.VALOR ELSE 0 END), 0) VALOR_TOTAL_LIQUIDADO,\n"
        "       NVL(SUM(CASE WHEN EXISTS (SELECT 1 FROM KEPRA_FIN.PAGAMENTO_TITULO P\n"
        "                                  WHERE P.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE)\n"
        "                    THEN M.VALOR ELSE 0 END), 0) VALOR_MODALIDADE_BAIXADA\n"
        "  FROM KEPRA_FIN.TITULO_PAGAR_MODALIDADE M\n"
        "  LEFT JOIN (SELECT I.ID_TITULO_PAGAR_MODALIDADE,\n"
        "                    MAX(CASE WHEN I.RETORNO = 'O' THEN 1 ELSE 0 END) PAGA,\n"
        "                    MAX(CASE WHEN I.RETORNO = 'R' THEN 1 ELSE 0 END) COM_REJEICAO,\n"
        "                    MAX(CASE WHEN I.RETORNO IS NULL THEN 1 ELSE 0 END) AGUARDANDO\n"
        "               FROM KEPRA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
        "              WHERE I.ID_TITULO_PAGAR_MODALIDADE IS NOT NULL\n"
        "              GROUP BY I.ID_TITULO_PAGAR_MODALIDADE) S\n"
        "    ON S.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE\n"
        " WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR");
}

// The analytic MAX repeats on each field the last position the selected layout reaches: a field at
// 45 with size 3 ends at 45 + 3 - 1 = 47.
QString SqlLeiauteCodigoBarra()
{
    return QStringLiteral(
        "Select /*PRG #6018 */ C.* , MAX(C.posicao + C.tamanho - 1) over() posicao_maxima "
        "  From kepra_fin.V_Config_Boleto C  Where C.Id_Tipo_CodBar = :Id_Tipo_CodBar "
        "   and Tipo             = :Tipo  Order By Ordem");
}

// An aggregate without GROUP BY yields exactly one row, even for a title with no modality rows, so
// the fields are read without an end-of-data test.
TotaisModalidade LeTotaisModalidade(qint64 sequencialTituloPagar)
{
    db::Query q;
    q.SetSQLText(SqlTotaisModalidade());
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetAsInteger(sequencialTituloPagar);
    q.Open();
    TotaisModalidade t;
    t.linhas = q.FieldByName(QStringLiteral("LINHAS")).AsInteger();
    t.lancado = q.FieldByName(QStringLiteral("VALOR_TOTAL_LANCADO")).AsCents();
    t.rejeitado = q.FieldByName(QStringLiteral("VALOR_TOTAL_REJEITADO")).AsCents();
    t.liquidado = q.FieldByName(QStringLiteral("VALOR_TOTAL_LIQUIDADO")).AsCents();
    t.baixado = q.FieldByName(QStringLiteral("VALOR_MODALIDADE_BAIXADA")).AsCents();
    return t;
}

// Column names are trimmed and upper-cased, while the order is the query's. A layout without
// fields gives an empty vector.
std::vector<CampoLeiaute> LeLeiauteCodigoBarra(qint64 idTipoCodbar, TipoLeiaute tipo)
{
    db::Query q;
    q.SetSQLText(SqlLeiauteCodigoBarra());
    q.ParamByName(QStringLiteral("Id_Tipo_CodBar")).SetAsInteger(idTipoCodbar);
    q.ParamByName(QStringLiteral("Tipo")).SetAsInteger(int(tipo));
    q.Open();
    std::vector<CampoLeiaute> campos;
    for (q.First(); !q.Eof(); q.Next())
        campos.push_back({q.FieldByName(QStringLiteral("NOME_CAMPO")).AsString().trimmed().toUpper(),
                          q.FieldByName(QStringLiteral("DESCRICAO")).AsString(),
                          q.FieldByName(QStringLiteral("POSICAO")).AsInteger(),
                          q.FieldByName(QStringLiteral("TAMANHO")).AsInteger(),
                          q.FieldByName(QStringLiteral("ORDEM")).AsInteger()});
    return campos;
}

} // namespace kf::payables
