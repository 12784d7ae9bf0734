// Citibank's remittance: its item check and its profile on the shared run.
// Besides the layout's check of a cashier's cheque without its branch, a
// payable title whose payment value would be negative is refused before
// anything is written (the record would carry a minus sign). The CNPJ and
// CPF switch is read as the other generators read it: without a value it is
// off, never a conversion error.
#include "payment_remittance/citibank.h"

#include "payment_remittance/citibank_records.h"
#include "payment_remittance/cnab240_comum.h"

namespace kf::remittance {

namespace citibank {

void verificaItem(const ItemRemessa& i, const ContaPagadora&, const PagamentoEnviado& pagamento, const QDate& hoje,
                  LogRemessa& log)
{
    if (i.TIPO.trimmed() != QLatin1String("D"))
        return;
    auto falha = [&](const QString& mensagem) { log.GravaLogRemessa(mensagem, i.SEQUENCIAL_TITULO_PAGAR, i.CODIGO_FORNECEDOR); };
    if (modalidadeNormalizada(i.MODALIDADE_PAGAMENTO) == QLatin1String("73") && i.CODIGO_FILIAL.trimmed().isEmpty())
        falha(QStringLiteral("Na Modalidade (Cheque Administrativo) deve ser informado a \"Filial de Destino\"!"));
    cnab240::verificaValores(i, {i.VALOR_BRUTO, valorPagamento(i, pagamento.DATA_PAGAMENTO, hoje)}, nullptr, falha);
}

PerfilGerador perfil()
{
    PerfilGerador p;
    p.tag = QStringLiteral("/*PRG #7977*/");
    p.extensao = QStringLiteral(".REM");
    p.mensagemGerado = QStringLiteral(" gerado !");
    p.esvaziaLog = false;
    p.verificaCnpjCpf = VerificacaoCnpjCpf::PorTitulo;
    p.verificaModalidade = VerificacaoModalidade::TodasAsLinhas;
    p.modalidadeAntesDasProprias = false;
    p.semItens = SemItens::EncerraAposNome;
    p.valorTotalDosItens = true;
    p.diretorioSoVazio = false;
    p.verificaItem = verificaItem;
    p.escreve = escritaPorItem(registros());
    // No batches: the PAY records are numbered from 2 in eight digits.
    p.semLotes = true;
    p.limiteRegistrosArquivo = 99999999;
    return p;
}

} // namespace citibank

void GeraPagamentoEletronicoCitiBank(TF_Enviar_Pagamento_Banco** formEnvio, TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    executaRemessa(formEnvio, formSenha, citibank::perfil());
}

} // namespace kf::remittance
