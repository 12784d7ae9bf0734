// The Bradesco CNAB 240 remittance: its item checks and its profile on the
// shared run. Besides the layout's own checks (bank, agency and account
// data per modality, the boleto's wallet, number and bar-code parts, the
// title number of modality 01), an item is refused before anything is
// written when the file would carry no record of it (modality 05, which the
// checks name, and every code outside the modalities table; an empty DOC
// purpose), when a modality 18 item has no gross revenue, when a boleto's
// bar code (stored or rebuilt) is not 44 digits with its right general digit
// or its due-date factor cannot be computed, and when an amount its records
// carry would be negative. A PIX payment's segment J carries 44 zeros, which
// are not checked as a bar code.
#include "payment_remittance/bradesco_cnab240.h"

#include "host/host_windows.h"
#include "payment_remittance/bradesco_cnab240_records.h"
#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/cnab240_records.h"
#include "payment_remittance/escrita_lotes.h"

namespace kf::remittance {

namespace bradesco240 {

using cnab240::umDe;
using cnab240::vazio;

void verificaItem(const ItemRemessa& i, const ContaPagadora&, const PagamentoEnviado& pagamento, const QDate& hoje,
                  LogRemessa& log)
{
    auto falha = [&](const QString& mensagem) { log.GravaLogRemessa(mensagem, i.SEQUENCIAL_TITULO_PAGAR, i.CODIGO_FORNECEDOR); };
    const QString m = modalidadeNormalizada(i.MODALIDADE_PAGAMENTO);
    const bool bradesco = cnab240::comoNumero(i.CODIGO_BANCO_FORNECEDOR) == QLatin1String("237");
    const bool contaCompleta = !vazio(i.CODIGO_AGENCIA_FORNECEDOR) && !vazio(i.DIGITO_AGENCIA_FORNECEDOR) &&
                               !vazio(i.CONTA_CORRENTE) && !vazio(i.DIGITO_CONTA_CORRENTE);
    const QString semConta =
        QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!");

    if (umDe(m, {"03", "41", "43", "44", "31"}) && vazio(i.CODIGO_BANCO_FORNECEDOR))
        falha(QStringLiteral("Código banco fornecedor incorreto!"));
    if (m == QLatin1String("31") && bradesco && !contaCompleta)
        falha(semConta);
    if (m == QLatin1String("02") && (vazio(i.CODIGO_AGENCIA_FORNECEDOR) || vazio(i.DIGITO_AGENCIA_FORNECEDOR)))
        falha(QStringLiteral("Verifique a Agencia e dígito da Agência!"));
    if (umDe(m, {"01", "05"}) && !contaCompleta)
        falha(semConta);
    if (umDe(m, {"03", "41", "43", "44"}) &&
        (vazio(i.CODIGO_AGENCIA_FORNECEDOR) || vazio(i.CONTA_CORRENTE) || vazio(i.DIGITO_CONTA_CORRENTE)))
        falha(QStringLiteral("Verifique a Agencia, Conta corrente e dígito da Conta_Corrente!"));
    if (m == QLatin1String("31") && bradesco && vazio(i.CARTEIRA))
        falha(QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    if (m == QLatin1String("31") && bradesco && vazio(i.NOSSO_NUMERO))
        falha(QStringLiteral("O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    cnab240::verificaNumeroTitulo01(i, falha);
    cnab240::verificaLinhaDigitavel31(i, falha);

    // What the file could not carry, or a bank would reject.
    const Modalidade* x = modalidade(m);
    cnab240::verificaRegistroDoItem(i, x != nullptr, falha);
    cnab240::verificaReceitaBruta(i, falha);
    const bool boleto = umDe(m, {"30", "31"});
    if (boleto)
        cnab240::verificaCodigoBarrasJ(i, i.DATA_VENCIMENTO_ORIGINAL, falha);
    cnab240::verificaValoresDoItem(i, pagamento, hoje, boleto || (x && x->pix), falha);
}

PerfilGerador perfil()
{
    PerfilGerador p;
    p.tag = QStringLiteral("/*PRG #7863*/");
    p.extensao = QStringLiteral(".REM");
    p.mensagemGerado = QStringLiteral(" gerado !");
    p.esvaziaLog = false;
    p.verificaCnpjCpf = VerificacaoCnpjCpf::Nunca;
    p.verificaModalidade = VerificacaoModalidade::TodasAsLinhas;
    p.modalidadeAntesDasProprias = true;
    // The layout writes a lone file trailer for a batch without items, which
    // the file check rejects: the run says so instead.
    p.semItens = SemItens::Mensagem;
    p.valorTotalDosItens = false; // counts only
    p.diretorioSoVazio = false;
    p.verificaItem = verificaItem;
    p.escreve = escritaEmLotes(registros());
    p.registrosDoItem = [](const ItemRemessa& item) { return cnab240::registrosDoItem(registros(), item); };
    return p;
}

} // namespace bradesco240

void GeraPagamentoEletronicoBradescoCNAB240(TF_Enviar_Pagamento_Banco** formEnvio,
                                            TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    executaRemessa(formEnvio, formSenha, bradesco240::perfil());
}

} // namespace kf::remittance
