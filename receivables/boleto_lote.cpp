// The boleto batch of the receivable list: one function per step, each
// title in a unit of work of its own.
#include "receivables/boleto_lote.h"

#include "boleto_issuing/emissao_divergencia.h"
#include "boleto_issuing/emissao_janela.h"
#include "boleto_issuing/opcoes_boleto.h"
#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/routines/database_routines.h"
#include "receivables/boleto_aba.h"
#include "receivables/titulo_receber_detalhe.h"
#include "receivables/titulo_receber_lista.h"

#include <QPointer>

#include <exception>

namespace kf::receivables {

namespace {

using boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto;

// Raised to stop the whole batch (receipt history, a value changed).
struct ParaLote {
    QString texto;
};

// A title that gets no boleto because the batch's first dialog was closed
// without a choice.
const char* const kSemEscolha = "Boleto não gerado.";

db::Database& base() { return db::Database::require(QStringLiteral("Data_Base")); }

QString campo(db::Query& q, const char* nome)
{
    db::Field* f = q.FindField(QLatin1String(nome));
    return f ? f->AsString() : QString();
}

void apagaInconsistencias(double titulo)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("DELETE FROM KEPRA_FIN.TITULO_RECEB_INCONSISTENCIA WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(qint64(titulo));
    q.ExecSQL();
}

void esvaziaDivergencias()
{
    db::Query q;
    q.SetSQLText(QStringLiteral("DELETE FROM KEPRA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"));
    q.ExecSQL();
}

// The list's dataset keeps its controls still while the action walks it.
class ControlesParados {
public:
    explicit ControlesParados(db::Dataset& ds) : ds_(ds) { ds_.DisableControls(); }
    ~ControlesParados() { ds_.EnableControls(); }
    ControlesParados(const ControlesParados&) = delete;
    ControlesParados& operator=(const ControlesParados&) = delete;

private:
    db::Dataset& ds_;
};

// One title's work in a unit of its own. The title's old inconsistencies go
// first. A stop of the whole batch passes on (the unit undone); a silent
// stop keeps what the work recorded. Any other error undoes the unit and is
// recorded as the title's one inconsistency; `aoFalhar` runs before that.
template <class Trabalho> void porTitulo(double chave, Trabalho trabalho, const std::function<void()>& aoFalhar = {})
{
    QString falha;
    {
        db::UnitOfWork unidade(base());
        try {
            apagaInconsistencias(chave);
            trabalho();
            unidade.commit();
            return;
        } catch (const ParaLote&) {
            throw;
        } catch (const Abort&) {
            if (aoFalhar)
                aoFalhar();
            unidade.commit();
            return;
        } catch (...) {
            falha = exceptionText(std::current_exception());
        }
    }
    if (aoFalhar)
        aoFalhar();
    db::UnitOfWork registro(base());
    apagaInconsistencias(chave);
    InsereInconsistencia(chave, falha);
    registro.commit();
}

// The account of the title and its number, as the approval check takes them.
struct ContaTitulo {
    qint64 conta = 0;
    QString numero;
    double especie = 0;
};

ContaTitulo contaDoTitulo(double titulo)
{
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "SELECT COALESCE(T.SEQ_CONTA_CORRESPONDENTE, T.SEQUENCIAL_CONTA_CORRENTE, 0) AS CONTA, CC.NUMERO_CONTA,\n"
        "       T.ID_ESPECIE_COBRANCA\n"
        "  FROM KEPRA_FIN.TITULO_RECEBER T\n"
        "  LEFT JOIN KEPRA_FIN.CONTA_CORRENTE CC\n"
        "    ON CC.SEQUENCIAL_CONTA_CORRENTE = COALESCE(T.SEQ_CONTA_CORRESPONDENTE, T.SEQUENCIAL_CONTA_CORRENTE)\n"
        " WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(qint64(titulo));
    q.Open();
    ContaTitulo c;
    if (q.IsEmpty())
        return c;
    c.conta = q.FieldByName(QStringLiteral("CONTA")).AsInteger();
    c.numero = q.FieldByName(QStringLiteral("NUMERO_CONTA")).AsString();
    c.especie = q.FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).AsFloat();
    return c;
}

// Checks b and c of a selected title; false when it got an inconsistency.
bool aceitaTitulo(db::Query& titulos, double chave)
{
    if (campo(titulos, "TIPO_COBRANCA") != QLatin1String("CO")) {
        InsereInconsistencia(
            chave, QStringLiteral("Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!"));
        return false;
    }
    if (!campo(titulos, "DATA_BAIXA").isEmpty()) {
        InsereInconsistencia(chave, QStringLiteral("Não é permitido gerar boleto de títulos liquidados!"));
        return false;
    }
    return true;
}

// Steps d to g: false when the title failed (its inconsistency recorded).
bool verificaTituloNovo(TF_Titulo_Receber_Novo_Detalhe& detalhe, double chave)
{
    bool falhou = false;
    try {
        VerificaSituacaoNota(chave, true);
    } catch (const Error& e) {
        InsereInconsistencia(chave, e.message());
        falhou = true;
    }
    if (PossuiHistoricoRecebimento(detalhe, chave))
        throw ParaLote{QStringLiteral("Operação não permitida porque o título já possui histórico de recebimento. "
                                      "Por favor utilize a opção Complementar!")};
    if (PossuiInstrucaoValor(chave))
        throw ParaLote{QString::fromUtf8(kValorModificado)};
    const ContaTitulo c = contaDoTitulo(chave);
    if (c.conta <= 0) {
        InsereInconsistencia(chave, QStringLiteral("Não foi informado a Conta Corrente no Título a Receber!"));
        return false;
    }
    if (!BoletoHomologado(c.numero, false, c.especie, double(c.conta))) {
        detalhe.vErroHomologacao = true;
        InsereInconsistencia(
            chave, QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta \" ") + c.numero +
                       QStringLiteral(" \", espécie de cobrança ") +
                       QStringLiteral("%1").arg(qint64(c.especie), 5, 10, QLatin1Char('0')) +
                       QStringLiteral(" e não será possível a emissão do boleto, por favor, contacte o administrador do "
                                      "sistema!"));
        return false;
    }
    return !falhou;
}

// "Atualizar" for this title (the list's current row): the tab's enabling
// rule and supplier restriction run for it; false when they refuse, the
// refusal recorded as its inconsistency.
bool novoBoletoHabilitado(TF_Titulo_Receber_Novo_Detalhe& detalhe, double chave)
{
    AbaBoleto* aba = AbaBoletoDe(detalhe);
    if (!aba)
        return true;
    aba->HabilitaBotoes();
    const QString recusa = aba->RecusaNovoBoleto();
    if (recusa.isEmpty())
        return true;
    InsereInconsistencia(chave, recusa);
    return false;
}

// The first dialog of the batch was shown and closed without a choice.
bool semEscolha(const TF_Titulo_Receber_Novo& lista, const TF_Titulo_Receber_Novo_Detalhe& detalhe)
{
    return detalhe.vMostrouTelaImpressaoBoleto && lista.ImprimeVisualiza.isEmpty();
}

// Step h: the first title shows the dialog, the others take its choices.
// True when the dialog made the title's boleto.
bool emiteTituloNovo(TF_Titulo_Receber_Novo& lista, TF_Titulo_Receber_Novo_Detalhe& detalhe,
                     TF_Titulo_Receber_Novo_Detalhe_Boleto& dialogo, double chave)
{
    dialogo.ImpressaoBoletoPelaTelaTituloReceber = true;
    dialogo.setSequencialTitulo(chave);
    if (!detalhe.vMostrouTelaImpressaoBoleto) {
        detalhe.vMostrouTelaImpressaoBoleto = true;
        dialogo.HabilitaDesabilitaComponentes(lista.BoletosNovos > 0);
        exibicaoDialogoBoleto()(dialogo);
        return dialogo.getNovoBoletoGerado();
    }
    if (semEscolha(lista, detalhe)) {
        InsereInconsistencia(chave, QString::fromUtf8(kSemEscolha));
        return false;
    }
    dialogo.edtDataBase->SetDate(lista.ImpressaoBoletoDataBase);
    dialogo.mmJustificativa->SetText(lista.ImpressaoBoletoJustificativa);
    dialogo.rdgValorDocumento->SetItemIndex(lista.ImpressaoBoletoValorDocumento);
    if (lista.ImprimeVisualiza == QLatin1String("V"))
        dialogo.ExecutaVisualiza(dialogo.B_Visualiza);
    else
        dialogo.ExecutaImprime(dialogo.B_Imprime);
    dialogo.B_SairClick(dialogo.B_Sair);
    return dialogo.getNovoBoletoGerado();
}

// Step 6 for one title that already has a boleto: the recorded boleto once
// the dialog was shown in this action, else the dialog for it.
void imprimeTituloComBoleto(TF_Titulo_Receber_Novo& lista, TF_Titulo_Receber_Novo_Detalhe& detalhe, double chave)
{
    if (semEscolha(lista, detalhe)) {
        InsereInconsistencia(chave, QString::fromUtf8(kSemEscolha));
        return;
    }
    if (detalhe.vMostrouTelaImpressaoBoleto) {
        boleto_issuing::TF_eDocImpressaoBoleto emissao(&lista);
        emissao.ImpressaoBoletoPelaTelaTituloReceber = true;
        emissao.ImprimeBoletoGerado(chave, lista.ImprimeVisualiza == QLatin1String("V"));
        return;
    }
    auto* dialogo = forms::CreateForm<TF_Titulo_Receber_Novo_Detalhe_Boleto>(&lista);
    struct Libera {
        TF_Titulo_Receber_Novo_Detalhe_Boleto* d;
        ~Libera() { d->Free(); }
    } libera{dialogo};
    dialogo->ImpressaoBoletoPelaTelaTituloReceber = true;
    dialogo->setSequencialTitulo(chave);
    dialogo->HabilitaDesabilitaComponentes(lista.BoletosNovos > 0);
    exibicaoDialogoBoleto()(*dialogo);
    detalhe.vMostrouTelaImpressaoBoleto = true;
}

// Step 5: the detail's "Atualizar" handler in batch mode, which checks each
// title's own enabling. The detail's showing does not run: it would put the
// list's current title into edit and run its field exits, so a refusal
// there would stop the batch and "Atualizar"'s first step would save that
// title.
void boletosNovosPelaAba(TF_Titulo_Receber_Novo_Detalhe& detalhe)
{
    AbaBoleto* aba = AbaBoletoDe(detalhe);
    if (!aba)
        return;
    detalhe.ImpressaoBoletoPelaTelaTituloReceber = true;
    try {
        detalhe.vErroHomologacao = false;
        aba->btnNovoBoletoClick();
    } catch (...) {
        detalhe.ImpressaoBoletoPelaTelaTituloReceber = false;
        throw;
    }
    detalhe.ImpressaoBoletoPelaTelaTituloReceber = false;
}

void boletosDaLista(TF_Titulo_Receber_Novo& lista, TF_Titulo_Receber_Novo_Detalhe& detalhe, db::Query& titulos)
{
    esvaziaDivergencias();
    lista.BoletosNovos = lista.QtdeBoletosNovos();
    detalhe.vMostrouTelaImpressaoBoleto = false;
    detalhe.vErroHomologacao = false;
    if (lista.BoletosNovos > 0)
        boletosNovosPelaAba(detalhe);
    for (titulos.First(); !titulos.Eof(); titulos.Next()) {
        const double chave = titulos.FieldByName(QStringLiteral("CHAVE")).AsFloat();
        if (!lista.Selecionado() || campo(titulos, "QTDE_BOLETOS").toInt() == 0)
            continue;
        detalhe.ImpressaoBoletoPelaTelaTituloReceber = true;
        porTitulo(chave, [&] {
            if (aceitaTitulo(titulos, chave))
                imprimeTituloComBoleto(lista, detalhe, chave);
        });
    }
    if (detalhe.vErroHomologacao)
        impressaoDivergencias()();
}

} // namespace

ExibeDialogoBoleto& exibicaoDialogoBoleto()
{
    static ExibeDialogoBoleto exibe = [](TF_Titulo_Receber_Novo_Detalhe_Boleto& d) { d.exec(); };
    return exibe;
}

std::function<void()>& impressaoDivergencias()
{
    static std::function<void()> imprime = [] {
        boleto_issuing::TF_Rel_DivergenciaHomologacao relatorio;
        relatorio.Pr_ImprimeDivergenciaHomologacao();
    };
    return imprime;
}

void NovoBoletoLote(TF_Titulo_Receber_Novo_Detalhe& detalhe)
{
    TF_Titulo_Receber_Novo& lista = detalhe.Lista();
    db::Query& titulos = *lista.Q_Titulo_Receber;
    ControlesParados parados(titulos);
    QPointer<TF_Titulo_Receber_Novo_Detalhe_Boleto> dialogo;
    // How the batch's files reach the user, as the first dialog's caller set
    // it: a dialog made after a failed title hands them over the same way.
    boleto_issuing::LancadorArquivo lancador;
    const auto libera = [&dialogo, &lancador] {
        if (dialogo) {
            lancador = dialogo->Emissao()->lancador;
            dialogo->Free();
        }
        dialogo = nullptr;
    };
    const auto novoDialogo = [&] {
        dialogo = forms::CreateForm<TF_Titulo_Receber_Novo_Detalhe_Boleto>(&detalhe);
        if (lancador)
            dialogo->Emissao()->lancador = lancador;
    };
    try {
        for (titulos.First(); !titulos.Eof(); titulos.Next()) {
            const double chave = titulos.FieldByName(QStringLiteral("CHAVE")).AsFloat();
            if (!lista.Selecionado() || campo(titulos, "QTDE_BOLETOS").toInt() != 0)
                continue;
            porTitulo(
                chave,
                [&] {
                    if (!aceitaTitulo(titulos, chave) || !novoBoletoHabilitado(detalhe, chave) ||
                        !verificaTituloNovo(detalhe, chave))
                        return;
                    if (!dialogo)
                        novoDialogo();
                    // A title that failed in the dialog leaves it: the next
                    // title gets a new one, filled from the remembered choices.
                    if (!emiteTituloNovo(lista, detalhe, *dialogo, chave))
                        libera();
                },
                libera);
        }
    } catch (const ParaLote& p) {
        libera();
        throw Error(p.texto);
    } catch (...) {
        libera();
        throw;
    }
    libera();
}

void BoletoLista(TF_Titulo_Receber_Novo& lista)
{
    const int n = lista.QtdeSelecionados();
    if (n == 0) {
        MessageDlg(QStringLiteral("Nenhum título foi selecionado."), MsgType::Warning, mbOK);
        return;
    }
    const QString s = n >= 2 ? QStringLiteral("s") : QString();
    if (MessageDlg(QStringLiteral("Confirma a geração do%1 boleto%1 do%1 Título%1 selecionado%1?").arg(s),
                   MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    TF_Titulo_Receber_Novo_Detalhe& detalhe = *lista.Detalhe;
    db::Query& titulos = *lista.Q_Titulo_Receber;
    // The choices of an earlier action are not this one's.
    lista.ImprimeVisualiza.clear();
    lista.ImpressaoBoletoDataBase = QDate();
    lista.ImpressaoBoletoJustificativa.clear();
    lista.ImpressaoBoletoValorDocumento = 0;
    ControlesParados parados(titulos);
    std::exception_ptr falha;
    try {
        boletosDaLista(lista, detalhe, titulos);
    } catch (...) {
        falha = std::current_exception();
    }
    // The list is reopened in any case: the grid shows what became of each title.
    detalhe.ImpressaoBoletoPelaTelaTituloReceber = false;
    titulos.Close();
    titulos.Open();
    if (falha)
        std::rethrow_exception(falha);
}

} // namespace kf::receivables
