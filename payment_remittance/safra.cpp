// Safra's 400-column remittance: its profile on the shared run. The layout
// itself checks nothing beyond the run's common checks; a payable title is
// refused before anything is written when its amounts could not be written
// as they are: a negative amount, or one whose cents do not fit the
// 13 columns of the detail (the layout would keep the first 13 characters,
// another amount). Transfers are written unchecked, as the layout has it.
#include "payment_remittance/safra.h"

#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/safra_records.h"
#include "payment_remittance/verificacao_lote.h"

namespace kf::remittance {

namespace safra {

void verificaItem(const ItemRemessa& i, const ContaPagadora&, const PagamentoEnviado& pagamento, const QDate& hoje,
                  LogRemessa& log)
{
    if (i.TIPO.trimmed() != QLatin1String("D"))
        return;
    auto falha = [&](const QString& mensagem) { log.GravaLogRemessa(mensagem, i.SEQUENCIAL_TITULO_PAGAR, i.CODIGO_FORNECEDOR); };
    const ValoresSafra v = valores(i, pagamento.DATA_PAGAMENTO, hoje);
    const std::vector<qint64> escritos{v.G, v.A, v.D, v.escrito};
    cnab240::verificaValores(i, escritos, nullptr, falha);
    if (std::any_of(escritos.begin(), escritos.end(), [](qint64 x) { return x > kMaximo13; }))
        falha(QStringLiteral("O valor a pagar do título %1, seus acréscimos e descontos não cabem nos 13 dígitos do "
                             "arquivo (até 99999999999,99)!")
                  .arg(nomeDoTitulo(i)));
}

PerfilGerador perfil()
{
    PerfilGerador p;
    p.tag = QStringLiteral("/*PRG #7326*/");
    p.extensao = QStringLiteral(".REM");
    p.mensagemGerado = QStringLiteral(" gerado !");
    p.esvaziaLog = false;
    p.verificaCnpjCpf = VerificacaoCnpjCpf::PorTitulo;
    p.verificaModalidade = VerificacaoModalidade::SoTitulos;
    p.modalidadeAntesDasProprias = false;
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

} // namespace safra

void GeraPagamentoEletronicoSafra(TF_Enviar_Pagamento_Banco** formEnvio, TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    executaRemessa(formEnvio, formSenha, safra::perfil());
}

} // namespace kf::remittance
