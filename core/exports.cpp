// The library's entry points, called by the host with the C calling
// convention. Each hands its arguments on unchanged; exceptions are not caught
// here, they reach the host.
//
// Start-up runs when the host loads the library. The dataset-to-JSON lists
// are built first, before the start-up block, by an explicit call. The window
// layer's global dialogs are installed by an explicit call, at load and again
// at DBSync, into function-local statics: no static initialiser of another
// unit, which may run after this load-time block, can undo them.
#include "boleto_engine/output/blSaidaBoleto.h"
#include "core/app/session.h"
#include "core/export.h"
#include "core/forms/filtro_lote.h"
#include "core/forms/global_dialogs.h"
#include "core/notify/notifica_lote.h"
#include "core/notify/rotina_notify.h"
#include "core/routines/rotina_cli.h"
#include "core/util/dados_json.h"
#include "payment_remittance/bradesco_cnab240.h"
#include "payment_remittance/brasil_cnab240.h"
#include "core/print/exportar_consulta.h"
#include "core/print/preview.h"
#include "payment_remittance/cnab240.h"
#include "payment_remittance/hsbc.h"
#include "payment_remittance/bradesco_pagfor.h"
#include "payment_remittance/safra.h"
#include "payment_remittance/citibank.h"
#include "payment_remittance/real.h"
#include "payment_remittance/santander.h"
#include "payment_remittance/unibanco.h"
#include "payment_remittance/itau.h"
#include "boleto_issuing/boletos_nota.h"
#include "boleto_issuing/duplicatas.h"
#include "core/report/text_printer.h"
#include "payment_return/retorno_banco.h"
#include "payment_return/retorno_cnab240.h"
#include "payment_return/retorno_pagfor.h"
#include "payment_return/retorno_safra.h"
#include "payment_return/retorno_unibanco.h"
#include "receivables/janelas_receber.h"
#include "receivables/titulo_receber_export.h"
#include "payables/cheques/impressao_cheque.h"
#include "goods_returns/devolucao_assistente.h"
#include "payables/modalidade_aba_detalhe.h"

namespace {
__attribute__((constructor)) void libraryLoaded()
{
    kf::ConstroiListasCamposJSON();
    kf::InstalaJanelasGlobais();
    kf::print::InstalaVisualizador();
    kf::boleto::saida::InstalaSaidaBoletos();
    kf::receivables::InstalaJanelasReceber();
    kf::goods_returns::InstalaAssistenteDevolucao();
    kf::payables::InstalaAbaModalidade();
    kf::IniciaBiblioteca();
}
__attribute__((destructor)) void libraryUnloaded()
{
    kf::FinalizaBiblioteca();
    kf::LiberaListasCamposJSON();
}
} // namespace

extern "C" {

// The first and third arguments are not read; the second is the host's PGconn*.
KF_EXPORT void DBSync(void* /*ignored*/, void* handle, void* /*ignored*/)
{
    kf::InstalaJanelasGlobais();
    kf::print::InstalaVisualizador();
    kf::boleto::saida::InstalaSaidaBoletos();
    kf::receivables::InstalaJanelasReceber();
    kf::goods_returns::InstalaAssistenteDevolucao();
    kf::payables::InstalaAbaModalidade();
    kf::DBSyncImpl(static_cast<PGconn*>(handle));
}

KF_EXPORT void LibExit() { kf::LibExitImpl(); }

// The road by which the host's application-wide exception handling reaches
// the handler DBSync installed in the library's application object
// (TF_Erro.Translate): the host hands over the error's text (UTF-8) and the
// library raises it as its own error into that handler, which shows the error
// dialog, or for an error of the on-line accounting integration ("CTB_ONLINE")
// records, lists and clears the accounting inconsistencies. Before DBSync (or
// after LibExit) no handler is installed and the text goes to standard error.
KF_EXPORT void ex_mostra_erro(const char* mensagem) { kf::MostraErro(mensagem); }

// Remittance: a reference to the host's sending dialog and its password dialog.
KF_EXPORT void ex_gera_pagamento_eletronico_cnab240(TF_Enviar_Pagamento_Banco** formEnvio,
                                                     TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    kf::remittance::GeraPagamentoEletronicoCNAB240(formEnvio, formSenha);
}

// The list form's filter road, dialog hidden (kepra-host filtro): 0 done,
// 1 refused, 2 a request the road cannot play.
KF_EXPORT int ex_filtro_lista(const KfFiltroPedido* pedido) { return kf::forms::ExecutaFiltroLote(*pedido); }
// Notifications prepared and sent in batch mode, as the host's batch road to
// the notification dialog: 1 when the whole batch was written, else 0.
KF_EXPORT int ex_notifica(const KfPedidoNotificacao* pedido) { return kf::notify::NotificaEmLote(pedido); }
// kepra-host rotina: the sub-command and its arguments (UTF-8), and where the
// answer line (stream 1) and a refusal or the usage (stream 2) go; answers
// the exit code. Each layer's table of sub-commands is handed on, in the
// order the usage lists them.
KF_EXPORT int ex_rotina(int argc, const char* const* argv, kf::EscreveRotina escreve, void* contexto)
{
    return kf::executaRotinaDoHost(argc, argv, escreve, contexto, {&kf::subcomandosRotina(), &kf::notify::subcomandosRotina()});
}

KF_EXPORT void ex_gera_pagamento_eletronico_bradescocnab240(TF_Enviar_Pagamento_Banco** formEnvio,
                                                              TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    kf::remittance::GeraPagamentoEletronicoBradescoCNAB240(formEnvio, formSenha);
}

KF_EXPORT void ex_gera_pagamento_eletronico_brasil(TF_Enviar_Pagamento_Banco** formEnvio,
                                                    TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    kf::remittance::GeraPagamentoEletronicoBrasil(formEnvio, formSenha);
}

// Export of a query on the session DBSync attached: formato "xlsx" (with
// colunas >= 0 the text-read workbook of that many columns, 0 all; else the
// typed spreadsheet) or "pdf" (the query's listing, ".pdf" appended unless the
// path ends in it). The messages go through the library's message service.
// Returns 0 when a file was written, 1 otherwise.
KF_EXPORT int ex_exportar_consulta(const char* sql, const char* formato, const char* caminho, int colunas)
{
    const QString f = QString::fromUtf8(formato);
    const auto tipo = f == QLatin1String("pdf") ? kf::print::FormatoExportacao::Pdf : kf::print::FormatoExportacao::Xlsx;
    return kf::print::ExportaConsulta(QString::fromUtf8(sql), tipo, QString::fromUtf8(caminho), colunas) ? 0 : 1;
}

KF_EXPORT void ex_gera_pagamento_eletronico_itau(TF_Enviar_Pagamento_Banco** formEnvio,
                                                  TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    kf::remittance::GeraPagamentoEletronicoItau(formEnvio, formSenha);
}

KF_EXPORT void ex_gera_pagamento_eletronico_hsbc(TF_Enviar_Pagamento_Banco** formEnvio,
                                                  TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    kf::remittance::GeraPagamentoEletronicoHSBC(formEnvio, formSenha);
}

KF_EXPORT void ex_gera_pagamento_eletronico_bradesco(TF_Enviar_Pagamento_Banco** formEnvio,
                                                      TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    kf::remittance::GeraPagamentoEletronicoBradesco(formEnvio, formSenha);
}

KF_EXPORT void ex_gera_pagamento_eletronico_safra(TF_Enviar_Pagamento_Banco** formEnvio,
                                                   TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    kf::remittance::GeraPagamentoEletronicoSafra(formEnvio, formSenha);
}

KF_EXPORT void ex_gera_pagamento_eletronico_citibank(TF_Enviar_Pagamento_Banco** formEnvio,
                                                      TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    kf::remittance::GeraPagamentoEletronicoCitiBank(formEnvio, formSenha);
}

// Payment return: a reference to the host's return window.
KF_EXPORT void ex_processar_retorno_cnab240(TF_Processar_Retorno** formRetorno)
{
    kf::payment_return::ProcessaRetornoCNAB240(formRetorno);
}
KF_EXPORT void ex_processar_retorno_brasil(TF_Processar_Retorno** formRetorno)
{
    kf::payment_return::ProcessaRetornoBrasil(formRetorno);
}
KF_EXPORT void ex_processar_retorno_bradescocnab240(TF_Processar_Retorno** formRetorno)
{
    kf::payment_return::ProcessaRetornoBradescoCNAB240(formRetorno);
}
KF_EXPORT void ex_processar_retorno_real(TF_Processar_Retorno** formRetorno)
{
    kf::payment_return::ProcessaRetornoReal(formRetorno);
}

// Pre-printed invoice boletos: references to the host's boleto dataset and
// text printer.
KF_EXPORT void ex_imprime_boletos_nota_saida_banco_do_brasil(kf::db::Query** queryBoletos,
                                                             kf::report::TextPrinter** impressora)
{
    kf::boleto_issuing::ImprimeBoletosNotaSaidaBancoDoBrasil(queryBoletos, impressora);
}
KF_EXPORT void ex_imprime_boletos_nota_saida_bradesco(kf::db::Query** queryBoletos, kf::report::TextPrinter** impressora)
{
    kf::boleto_issuing::ImprimeBoletosNotaSaidaBradesco(queryBoletos, impressora);
}
KF_EXPORT void ex_imprime_boletos_nota_saida_credinosp(kf::db::Query** queryBoletos, kf::report::TextPrinter** impressora)
{
    kf::boleto_issuing::ImprimeBoletosNotaSaidaCredinosp(queryBoletos, impressora);
}
KF_EXPORT void ex_imprime_boletos_nota_saida_real(kf::db::Query** queryBoletos, kf::report::TextPrinter** impressora)
{
    kf::boleto_issuing::ImprimeBoletosNotaSaidaReal(queryBoletos, impressora);
}
KF_EXPORT void ex_impressao_boleto_morvani(kf::db::Query** queryBoletos, kf::report::TextPrinter** impressora)
{
    kf::boleto_issuing::ImprimeBoletoMorvani(queryBoletos, impressora);
}

// Duplicatas on pre-printed forms: a reference to the host's invoice window.
KF_EXPORT void ex_impressao_duplicata_crestfield(TF_Nota_Faturada** formNota)
{
    kf::boleto_issuing::ImprimeDuplicataCrestfield(formNota);
}
KF_EXPORT void ex_impressao_duplicata_belvarina(TF_Nota_Faturada** formNota)
{
    kf::boleto_issuing::ImprimeDuplicataBelvarina(formNota);
}

// The receivable-title list, shown through the show-form routine: modal
// (refused when the server's clock is off by more than three hours) or
// modeless. The first argument (the host's application) is not read.
KF_EXPORT void ex_titulo_receber(void* /*ignored*/, bool Modal) { kf::receivables::MostraTitulosReceber(Modal); }

KF_EXPORT void ex_gera_pagamento_eletronico_real(TF_Enviar_Pagamento_Banco** formEnvio,
                                                  TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    kf::remittance::GeraPagamentoEletronicoReal(formEnvio, formSenha);
}

KF_EXPORT void ex_gera_pagamento_eletronico_santander(TF_Enviar_Pagamento_Banco** formEnvio,
                                                       TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    kf::remittance::GeraPagamentoEletronicoSantander(formEnvio, formSenha);
}

KF_EXPORT void ex_gera_pagamento_eletronico_unibanco(TF_Enviar_Pagamento_Banco** formEnvio,
                                                      TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    kf::remittance::GeraPagamentoEletronicoUnibanco(formEnvio, formSenha);
}

KF_EXPORT void ex_processar_retorno_hsbc(TF_Processar_Retorno** formRetorno)
{
    kf::payment_return::ProcessaRetornoHSBC(formRetorno);
}
KF_EXPORT void ex_processar_retorno_itau(TF_Processar_Retorno** formRetorno)
{
    kf::payment_return::ProcessaRetornoItau(formRetorno);
}
KF_EXPORT void ex_processar_retorno_santander(TF_Processar_Retorno** formRetorno)
{
    kf::payment_return::ProcessaRetornoSantander(formRetorno);
}

KF_EXPORT void ex_processar_retorno_safra(TF_Processar_Retorno** formRetorno)
{
    kf::payment_return::ProcessaRetornoSafra(formRetorno);
}
KF_EXPORT void ex_processar_retorno_bradesco(TF_Processar_Retorno** formRetorno)
{
    kf::payment_return::ProcessaRetornoBradesco(formRetorno);
}
KF_EXPORT void ex_processar_retorno_unibanco(TF_Processar_Retorno** formRetorno)
{
    kf::payment_return::ProcessaRetornoUnibanco(formRetorno);
}

// The cheque-printing window, shown modally (refused when the server's clock
// is off by more than three hours) or modeless. The first argument (the
// host's application) is not read.
KF_EXPORT void ex_impressao_cheque_ferolis(void* /*ignored*/, bool Modal)
{
    kf::payables::cheques::MostraImpressaoCheque(Modal);
}

} // extern "C"
