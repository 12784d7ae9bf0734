// Real's CNAB 240 remittance: its profile on the shared run and its item
// checks. The layout itself checks nothing but the settled titles, the
// supplier's CNPJ or CPF and the modality; an item is also refused before
// anything is written when the file would carry it wrongly or not at all,
// so that nothing is marked as sent without its record:
// - modality 19, whose segment N has no tax columns in this layout (the
//   record would be 130 columns long), and an item without DOC purpose,
//   which is in no batch;
// - modality 18 without the gross revenue its share divides by;
// - a boleto whose bar code (stored parts, or rebuilt from the due date with
//   the FEBRABAN factor) is not 44 digits with its right general digit;
// - a numeric column its records write as stored holding other characters;
// - an amount its records carry that would be negative, the document value
//   V = G - A + D included.
//
// The CNPJ/CPF switch is on only when it holds 1: an empty one leaves it off
// instead of stopping the run with a conversion error.
#include "payment_remittance/real.h"

#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/cnab240_records.h"
#include "payment_remittance/real_records.h"

namespace kf::remittance {

namespace real {

void verificaItem(const ItemRemessa& i, const ContaPagadora& conta, const PagamentoEnviado& pagamento, const QDate& hoje,
                  LogRemessa& log)
{
    auto falha = [&](const QString& mensagem) { log.GravaLogRemessa(mensagem, i.SEQUENCIAL_TITULO_PAGAR, i.CODIGO_FORNECEDOR); };
    const QString m = modalidadeNormalizada(i.MODALIDADE_PAGAMENTO);
    cnab240::verificaRegistroDoItem(i, temRegistro(m), falha);
    cnab240::verificaReceitaBruta(i, falha);
    if (cnab240::umDe(m, {"30", "31"}))
        cnab240::verificaCodigoBarrasJ(i, i.DATA_VENCIMENTO_SEM_FORMATO, falha);
    cnab240::verificaCamposNumericos(layoutsDoItem(i), i, conta, falha);
    const ValoresReal v = valores(i, pagamento.DATA_PAGAMENTO, hoje);
    cnab240::verificaValores(i, {v.G, v.ad.A(), v.ad.D(), i.ABATIMENTO, i.VALOR_MORA, i.MULTA, i.VALOR_DOCUMENTO,
                                 i.VALOR_RECEITA_BRUTA_ACUMULADA},
                             &v.V, falha);
}

PerfilGerador perfil()
{
    PerfilGerador p;
    p.tag = QStringLiteral("/*PRG #7863*/");
    p.extensao = QStringLiteral(".REM");
    p.mensagemGerado = QStringLiteral(" gerado !");
    p.esvaziaLog = true;
    p.verificaCnpjCpf = VerificacaoCnpjCpf::PorTitulo;
    p.verificaModalidade = VerificacaoModalidade::SoLancamento;
    p.modalidadeAntesDasProprias = false;
    // A batch without items would give a lone file trailer: the run says so instead.
    p.semItens = SemItens::Mensagem;
    p.valorTotalDosItens = true;
    p.diretorioSoVazio = false;
    p.verificaItem = verificaItem;
    p.escreve = escritaEmLotes(registros());
    p.registrosDoItem = [](const ItemRemessa& item) { return cnab240::registrosDoItem(registros(), item); };
    return p;
}

} // namespace real

void GeraPagamentoEletronicoReal(TF_Enviar_Pagamento_Banco** formEnvio, TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    executaRemessa(formEnvio, formSenha, real::perfil());
}

} // namespace kf::remittance
