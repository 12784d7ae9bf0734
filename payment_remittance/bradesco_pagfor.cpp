// Bradesco's PagFor remittance: its item checks and its profile on the
// shared run. Besides the layout's ten checks of bank and boleto data, an
// item is refused before anything is written when the file would carry it
// wrongly, so that nothing is marked as sent without its record:
// - a modality the layout has no bank code and no columns 374-413 for (its
//   line would be 457 columns long);
// - an amount its detail carries that would be negative.
#include "payment_remittance/bradesco_pagfor.h"

#include "payment_remittance/bradesco_pagfor_records.h"
#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/verificacao_lote.h"

namespace kf::remittance {

namespace pagfor {

void verificaItem(const ItemRemessa& i, const ContaPagadora&, const PagamentoEnviado& pagamento, const QDate& hoje,
                  LogRemessa& log)
{
    using cnab240::umDe;
    using cnab240::vazio;
    auto falha = [&](const QString& mensagem) { log.GravaLogRemessa(mensagem, i.SEQUENCIAL_TITULO_PAGAR, i.CODIGO_FORNECEDOR); };
    const QString m = modalidadeNormalizada(i.MODALIDADE_PAGAMENTO);
    const bool banco237 = cnab240::comoNumero(i.CODIGO_BANCO_FORNECEDOR) == QLatin1String("237");
    const bool boleto237 = m == QLatin1String("31") && banco237;
    const QString contaIncompleta =
        QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!");
    const bool semConta = vazio(i.CODIGO_AGENCIA_FORNECEDOR) || vazio(i.DIGITO_AGENCIA_FORNECEDOR) ||
                          vazio(i.CONTA_CORRENTE) || vazio(i.DIGITO_CONTA_CORRENTE);
    if (umDe(m, {"03", "07", "08", "31"}) && vazio(i.CODIGO_BANCO_FORNECEDOR))
        falha(QStringLiteral("Código banco fornecedor incorreto!"));
    if (boleto237 && semConta)
        falha(contaIncompleta);
    if (m == QLatin1String("02") && (vazio(i.CODIGO_AGENCIA_FORNECEDOR) || vazio(i.DIGITO_AGENCIA_FORNECEDOR)))
        falha(QStringLiteral("Verifique a Agencia e dígito da Agência!"));
    if (umDe(m, {"01", "05"}) && semConta)
        falha(contaIncompleta);
    if (umDe(m, {"03", "07", "08"}) &&
        (vazio(i.CODIGO_AGENCIA_FORNECEDOR) || vazio(i.CONTA_CORRENTE) || vazio(i.DIGITO_CONTA_CORRENTE)))
        falha(QStringLiteral("Verifique a Agencia, Conta corrente e dígito da Conta_Corrente!"));
    if (boleto237 && vazio(i.CARTEIRA))
        falha(QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    if (boleto237 && vazio(i.NOSSO_NUMERO))
        falha(QStringLiteral("O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    cnab240::verificaNumeroTitulo01(i, falha);
    cnab240::verificaLinhaDigitavel31(i, falha);

    if (!vazio(i.MODALIDADE_PAGAMENTO) && !modalidadeDoLeiaute(i.MODALIDADE_PAGAMENTO))
        falha(QStringLiteral("Modalidade de pagamento %1 não é gerada no arquivo PagFor (título %2)!")
                  .arg(i.MODALIDADE_PAGAMENTO.trimmed(), nomeDoTitulo(i)));
    const ValoresPagFor v = valores(i, pagamento.DATA_PAGAMENTO, hoje);
    cnab240::verificaValores(i, {i.VALOR_BRUTO, v.acrescimos, v.deducoes, v.documento}, nullptr, falha);
}

PerfilGerador perfil()
{
    PerfilGerador p;
    p.tag = QStringLiteral("/*PRG #7326*/");
    p.extensao = QStringLiteral(".REM");
    p.mensagemGerado = QStringLiteral(" gerado !");
    p.esvaziaLog = false;
    p.verificaCnpjCpf = VerificacaoCnpjCpf::PorTitulo;
    p.verificaModalidade = VerificacaoModalidade::TodasAsLinhas;
    p.modalidadeAntesDasProprias = true;
    p.semItens = SemItens::EncerraAntesDoDiretorio;
    p.valorTotalDosItens = true;
    p.diretorioSoVazio = true;
    p.verificaItem = verificaItem;
    p.escreve = escritaPorItem(registros());
    // No batches: the six-digit sequence numbers the records, header and
    // trailer included.
    p.semLotes = true;
    p.limiteRegistrosArquivo = 999999;
    return p;
}

} // namespace pagfor

void GeraPagamentoEletronicoBradesco(TF_Enviar_Pagamento_Banco** formEnvio, TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    executaRemessa(formEnvio, formSenha, pagfor::perfil());
}

} // namespace kf::remittance
