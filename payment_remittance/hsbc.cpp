// HSBC's CNAB 240 remittance: its item checks and its profile on the shared
// run. Besides the layout's own checks of bank data, an item is refused
// before anything is written when the file would carry it wrongly or not at
// all, so that nothing is marked as sent without its record:
// - an item without DOC purpose, which keeps it out of every batch;
// - a boleto whose bar code, as its parts give it, is not 44 digits with a
//   right general digit (an empty general digit among them);
// - a numeric column its records write as stored that holds anything but
//   digits;
// - an amount its records carry that would be negative, the written value W
//   included (G - A, or G - A + D for a boleto).
// The check of "Nosso Número" is made for modality 03 and names modality 31
// in its message, as the layout has it.
#include "payment_remittance/hsbc.h"

#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/hsbc_records.h"

namespace kf::remittance {

namespace hsbc {

void verificaItem(const ItemRemessa& i, const ContaPagadora& conta, const PagamentoEnviado& pagamento, const QDate& hoje,
                  LogRemessa& log)
{
    using cnab240::umDe;
    using cnab240::vazio;
    auto falha = [&](const QString& mensagem) { log.GravaLogRemessa(mensagem, i.SEQUENCIAL_TITULO_PAGAR, i.CODIGO_FORNECEDOR); };
    const QString& m = i.MODALIDADE_PAGAMENTO;
    const bool banco399 = cnab240::comoNumero(i.CODIGO_BANCO_FORNECEDOR) == QLatin1String("399");
    const QString contaIncompleta =
        QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!");
    if (umDe(m, {"01", "02", "03", "05", "07", "30", "31", "34"}) && vazio(i.CODIGO_BANCO_FORNECEDOR))
        falha(QStringLiteral("Código banco fornecedor incorreto!"));
    if (umDe(m, {"01", "30", "31"}) && banco399 &&
        (i.CODIGO_AGENCIA_FORNECEDOR.isEmpty() || vazio(i.CONTA_CORRENTE) || i.DIGITO_CONTA_CORRENTE.isEmpty()))
        falha(contaIncompleta);
    if (m == QLatin1String("02") && vazio(i.CODIGO_AGENCIA_FORNECEDOR))
        falha(QStringLiteral("Verifique a Agencia e dígito da Agência!"));
    if (m == QLatin1String("03") &&
        (vazio(i.CODIGO_AGENCIA_FORNECEDOR) || vazio(i.CONTA_CORRENTE) || i.DIGITO_CONTA_CORRENTE.isEmpty()))
        falha(contaIncompleta);
    if (umDe(m, {"30", "31"}) && banco399 && vazio(i.CARTEIRA))
        falha(QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 30 ou 31!"));
    if (m == QLatin1String("03") && banco399 && cnab240::comoNumero(i.FINALIDADE_DOC) != QLatin1String("50") &&
        vazio(i.NOSSO_NUMERO))
        falha(QStringLiteral("O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"));

    if (vazio(i.FINALIDADE_DOC))
        falha(cnab240::mensagemFinalidadeVazia(i));
    const bool ehBoleto = boleto(m);
    if (ehBoleto && !cnab240::codigoBarrasValido(cnab240::codigoBarrasDasPartes(i, false)))
        falha(cnab240::mensagemCodigoBarrasInvalido(i));
    const ValoresHsbc v = valores(i, ehBoleto, pagamento.DATA_PAGAMENTO, hoje);
    cnab240::verificaCamposNumericos(layoutsDoItem(i), i, conta, falha);
    cnab240::verificaValores(i, {v.G, v.A, v.D, i.VALOR_DOCUMENTO}, &v.W, falha);
}

PerfilGerador perfil()
{
    PerfilGerador p;
    p.tag = QStringLiteral("/*PRG #7325*/");
    p.verificaCnpjCpf = VerificacaoCnpjCpf::PorTitulo;
    p.verificaModalidade = VerificacaoModalidade::TodasAsLinhas;
    p.modalidadeAntesDasProprias = true;
    p.semItens = SemItens::Mensagem;
    p.valorTotalDosItens = true;
    p.diretorioSoVazio = false;
    p.verificaItem = verificaItem;
    p.escreve = escritaEmLotes(registros());
    p.registrosDoItem = registrosDoItem;
    return p;
}

} // namespace hsbc

void GeraPagamentoEletronicoHSBC(TF_Enviar_Pagamento_Banco** formEnvio, TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    executaRemessa(formEnvio, formSenha, hsbc::perfil());
}

} // namespace kf::remittance
