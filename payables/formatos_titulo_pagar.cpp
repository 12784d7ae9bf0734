/*
 * Gives the payable title's fields their display formats and looks up the favoured party's
 * document mask. The format functions change the fields of the dataset passed in, while the mask
 * comes from a query of its own.
 */
#include "payables/formatos_titulo_pagar.h"

#include "core/db/dataset.h"
#include "core/db/formato_exibicao.h"
#include "core/db/query.h"

namespace kf::payables {

void FormatosDaListaPagar(db::Dataset& titulos)
{
    db::AplicaFormato(titulos, QStringLiteral(",0.00"),
                      {"VALOR", "VALOR_TITULO", "Valor_Pago", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO",
                       "MULTA", "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS",
                       "VALOR_CARTEIRA", "TAXA_BOLETO", "VALOR_ATUALIZADO", "VALOR_ATUALIZADO_DOLAR", "VALOR_TOTAL",
                       "VALOR_LIQUIDO_DOLAR"});
    db::AplicaFormato(titulos, QStringLiteral(",0.0000"), {"VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"});
}

void FormatoDeValorNosValores(db::Dataset& titulos)
{
    // The format is copied from VALOR as it stands at the call, so VALOR must already have its
    // own; a later change to it does not carry over.
    db::CopiaFormato(titulos, "VALOR",
                     {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESCONTO",
                      "DESCONTO_DIARIO"});
}

void FormatoDoValorLiquido(db::Dataset& titulos)
{
    db::AplicaFormato(titulos, QStringLiteral("##,###,##0.00"), {"VALOR_LIQUIDO"});
}

// Any type other than 'J', null included, falls to the ELSE branch. Without a configuration row
// the result is a null string.
QString MascaraDoFavorecido(const QString& tipoPessoa)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT CASE WHEN :TIPO_PESSOA = 'J' THEN MASCARA_CNPJ ELSE MASCARA_CPF END MASCARA\n"
                                "  FROM KEPRA.CONFIG_KEPRA"));
    q.ParamByName(QStringLiteral("TIPO_PESSOA")).SetAsString(tipoPessoa);
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("MASCARA")).AsString();
}

} // namespace kf::payables
