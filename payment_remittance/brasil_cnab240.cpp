// The Banco do Brasil CNAB 240 remittance: its item checks and its profile
// on the shared run. Besides the layout's own checks of a payable title's
// modality against its service (salary card, savings, boletos and their
// free field), an item is refused before anything is written when the file
// would carry no record of it (a modality outside the segment choice, which
// the layout would still count as a detail record and add to the batch
// total; an empty DOC purpose), when a modality 18 item has no gross
// revenue, when a boleto's bar code (stored or rebuilt from
// DATA_VENCIMENTO_SEM_FORMATO) is not 44 digits with its right general
// digit or its due-date factor cannot be computed, and when an amount its
// records carry would be negative.
#include "payment_remittance/brasil_cnab240.h"

#include "host/host_windows.h"
#include "payment_remittance/brasil_cnab240_records.h"
#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/cnab240_records.h"
#include "payment_remittance/escrita_lotes.h"

namespace kf::remittance {

namespace brasil240 {

void verificaItem(const ItemRemessa& i, const ContaPagadora&, const PagamentoEnviado& pagamento, const QDate& hoje,
                  LogRemessa& log)
{
    auto falha = [&](const QString& mensagem) { log.GravaLogRemessa(mensagem, i.SEQUENCIAL_TITULO_PAGAR, i.CODIGO_FORNECEDOR); };
    const QString m = modalidadeNormalizada(i.MODALIDADE_PAGAMENTO);
    const QString servico = i.FINALIDADE_DOC.trimmed();
    const bool boleto = m == QLatin1String("30") || m == QLatin1String("31");
    if (i.TIPO.trimmed() == QLatin1String("D")) {
        if (m == QLatin1String("04") && servico != QLatin1String("30"))
            falha(QStringLiteral("Modalidade (cartão salário) deve ser utilizada apenas com o seviço (pagamento de salários)!"));
        if (m == QLatin1String("05") && servico == QLatin1String("20"))
            falha(QStringLiteral("Modalidade (credito em conta poupança) não deve ser utilizada com o seviço (pagamento de "
                                 "fornecedor)!"));
        if (boleto && servico != QLatin1String("98"))
            falha(QStringLiteral("Modalidade (pagamento título BB/Outros) deve ser utilizada com o seviço (pagamento diversos)!"));
        else if (boleto && i.CAMPO_LIVRE.trimmed().isEmpty())
            falha(QStringLiteral("Na Modalidade (pagamento título BB/Outros) deve ser informado os dados do Boleto (Campo "
                                 "Livre)!"));
    }

    // What the file could not carry, or a bank would reject.
    cnab240::verificaRegistroDoItem(i, modalidade(m) != nullptr, falha);
    cnab240::verificaReceitaBruta(i, falha);
    if (boleto)
        cnab240::verificaCodigoBarrasJ(i, i.DATA_VENCIMENTO_SEM_FORMATO, falha);
    cnab240::verificaValoresDoItem(i, pagamento, hoje, boleto, falha);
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
    p.modalidadeAntesDasProprias = false;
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

} // namespace brasil240

void GeraPagamentoEletronicoBrasil(TF_Enviar_Pagamento_Banco** formEnvio, TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    executaRemessa(formEnvio, formSenha, brasil240::perfil());
}

} // namespace kf::remittance
