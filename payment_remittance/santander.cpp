// Santander's CNAB 240 remittance: its profile on the shared run (Real's,
// with its own tag, extension and wording, the log kept, the modality
// checked on every row after its own checks) and its item checks. Besides
// the layout's own checks (the service type of a title, the typeable line
// of modalities 13, 19 and 28), an item is refused before anything is
// written when the file would carry it wrongly or not at all, so that
// nothing is marked as sent without its record:
// - a modality without records in this layout (13, 19 and 28 among them)
//   and modalities 25 and 27, whose records the layout leaves a column short;
// - a transfer without DOC purpose, which is in no batch;
// - modality 35 when the account's agreement code has more than the 9
//   characters segment I holds (it carries the company identification),
//   and when the title has additions or deductions (segment I carries the
//   document value, the batch trailer sums the amounts to pay);
// - a boleto whose stored bar code is not 44 digits with its right general
//   digit;
// - modality 18 without gross revenue, a numeric column written as stored
//   that holds other characters, a negative amount.
#include "payment_remittance/santander.h"

#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/cnab240_records.h"
#include "payment_remittance/real.h"
#include "payment_remittance/real_records.h"
#include "payment_remittance/santander_records.h"
#include "payment_remittance/valores_titulo.h"
#include "payment_remittance/verificacao_lote.h"

namespace kf::remittance {

namespace santander {

using cnab240::umDe;
using cnab240::vazio;

void verificaItem(const ItemRemessa& i, const ContaPagadora& conta, const PagamentoEnviado& pagamento, const QDate& hoje,
                  LogRemessa& log)
{
    auto falha = [&](const QString& mensagem) { log.GravaLogRemessa(mensagem, i.SEQUENCIAL_TITULO_PAGAR, i.CODIGO_FORNECEDOR); };
    const QString m = modalidadeNormalizada(i.MODALIDADE_PAGAMENTO);
    const bool titulo = i.TIPO.trimmed() == QLatin1String("D");
    if (titulo && vazio(i.FINALIDADE_DOC))
        falha(QStringLiteral("\"Tipo de Serviço\" inválido ou não preenchido!"));
    if (titulo && umDe(i.MODALIDADE_PAGAMENTO.trimmed(), {"13", "19", "28"}) && vazio(i.LINHA_DIGITAVEL_BOLETO))
        falha(QStringLiteral("\"Pagamento\" obriga que seja informado a linha digitável do boleto!"));

    // What the file could not carry, or a bank would reject.
    const bool temRegistro = !versaoLote(m).isEmpty();
    if (!vazio(i.MODALIDADE_PAGAMENTO) && !temRegistro)
        falha(cnab240::mensagemModalidadeSemRegistro(i));
    else if (!titulo && !vazio(i.MODALIDADE_PAGAMENTO) && vazio(i.FINALIDADE_DOC))
        falha(cnab240::mensagemFinalidadeVazia(i));
    if (m == QLatin1String("35") && convenioSegmentoI(conta).isEmpty())
        falha(QStringLiteral("O código de convênio Santander %1 tem mais de 9 caracteres e não cabe no segmento I: "
                             "o título %2 da modalidade de pagamento 35 não pode ser enviado!")
                  .arg(conta.CODIGO_CONVENIO_SANTANDER, nomeDoTitulo(i)));
    const real::ValoresReal v = real::valores(i, pagamento.DATA_PAGAMENTO, hoje);
    if (m == QLatin1String("35") && v.V != v.G)
        falha(QStringLiteral("O título %1 da modalidade de pagamento 35 tem acréscimos ou descontos: o segmento I leva o "
                             "valor do documento e o lote soma o valor a pagar, que não confeririam!")
                  .arg(nomeDoTitulo(i)));
    if (umDe(m, {"30", "31"}) && !cnab240::codigoBarrasValido(i.CODIGO_BARRA_BOLETO))
        falha(cnab240::mensagemCodigoBarrasInvalido(i));
    cnab240::verificaReceitaBruta(i, falha);
    cnab240::verificaCamposNumericos(layoutsDoItem(i), i, conta, falha);
    cnab240::verificaValores(i, {v.G, v.ad.A(), i.ABATIMENTO, descontoDoTitulo(i), i.VALOR_MORA, i.MULTA,
                                 i.VALOR_RECEITA_BRUTA_ACUMULADA},
                             &v.V, falha);
}

PerfilGerador perfil()
{
    PerfilGerador p = real::perfil();
    p.tag = QStringLiteral("/*PRG #7990*/");
    p.extensao = QStringLiteral(".TXT");
    p.mensagemGerado = QStringLiteral(" gerado!");
    p.esvaziaLog = false;
    p.verificaModalidade = VerificacaoModalidade::LancamentoNosTitulosETodas;
    p.verificaItem = verificaItem;
    p.escreve = escritaEmLotes(registros());
    p.registrosDoItem = [](const ItemRemessa& item) { return cnab240::registrosDoItem(registros(), item); };
    return p;
}

} // namespace santander

void GeraPagamentoEletronicoSantander(TF_Enviar_Pagamento_Banco** formEnvio,
                                      TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    executaRemessa(formEnvio, formSenha, santander::perfil());
}

} // namespace kf::remittance
