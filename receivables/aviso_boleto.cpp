// The boleto notice: the steps of "Envia", the tags in the order the
// notification dialog replaces them.
#include "receivables/aviso_boleto.h"

#include "boleto_issuing/emissao_janela.h"
#include "core/app/messages.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/notify/notify_dialog.h"
#include "core/routines/database_routines.h"
#include "receivables/boleto_aba.h"
#include "receivables/titulo_receber_detalhe.h"
#include "receivables/titulo_receber_lista.h"

#include <QFileInfo>
#include <QLocale>
#include <QToolButton>

#include <memory>

namespace kf::receivables {

namespace {

// The tags and the list's columns they take, in the dialog's order; an
// empty column is a variable the notice leaves empty.
const struct {
    const char* tag;
    // Null and empty differ: null stands for the attached file's name, an empty text for an empty
    // value. AvisoBoleto tells them apart when it fills the tags.
    const char* coluna;
} kTags[] = {
    {"<EMPRESA_CNPJ>", "EMPRESA_CNPJ"},
    {"<EMPRESA_RAZAO_SOCIAL>", "EMPRESA_RAZAO_SOCIAL"},
    {"<EMPRESA_ENDERECO>", "EMPRESA_ENDERECO"},
    {"<EMPRESA_CEP>", "EMPRESA_CEP"},
    {"<EMPRESA_UF>", "EMPRESA_UF"},
    {"<EMPRESA_CIDADE>", "EMPRESA_CIDADE"},
    {"<LISTA_ANEXO>", nullptr}, // the file's name
    {"<CLIENTE_CNPJ>", "CLIENTE_CNPJ"},
    {"<CLIENTE_RAZAO_SOCIAL>", "RAZAO_SOCIAL_CLIENTE"},
    {"<CLIENTE_LISTA_ATRASADOS>", ""},
    {"<CLIENTE_TOTAL_ATRASADOS>", ""},
    {"<CLIENTE_LISTA_VENCER>", ""},
    {"<CLIENTE_TOTAL_VENCER>", ""},
    {"<CLIENTE_LISTA_ABERTOS>", ""},
    {"<CLIENTE_TOTAL_ABERTOS>", ""},
    {"<CLIENTE_LIMITE_CREDITO>", ""},
    {"<CLIENTE_SALDO_LIMITE_CREDITO>", ""},
    {"<DATA_REMESSA>", ""},
    {"<CONTA_REMESSA>", ""},
    {"<AGENCIA_REMESSA>", ""},
    {"<CLIENTE_TITULOS_VENCIMENTO_DIA>", ""},
    {"<RAZAO_SOCIAL_REPRESENTANTE>", "RAZAO_SOCIAL_REPRESENTANTE"},
    {"<TITULO_NUMERO_NOTA>", "NOTA_SAIDA"},
    {"<TITULO_DATA_VENCIMENTO>", "DATA_VENCIMENTO"},
};

// FindField lets the list's query lack a column: a missing or null field gives an empty tag value
// instead of an error.
QString coluna(db::Query& titulo, const char* nome)
{
    db::Field* f = titulo.FindField(QLatin1String(nome));
    if (!f || f->IsNull())
        return {};
    // The due date is written in the default locale's short format. A value at exactly 00:00 shows
    // the date alone; one at 14:30 shows date and time.
    if (QLatin1String(nome) == QLatin1String("DATA_VENCIMENTO")) {
        const QDateTime d = f->AsDateTime();
        const QLocale local;
        return d.time() == QTime(0, 0) ? local.toString(d.date(), QLocale::ShortFormat)
                                       : local.toString(d, QLocale::ShortFormat);
    }
    return f->AsString();
}

// The company's template text (subject or message), only of process 1.
QString textoModelo(const QVariant& idAutoTexto, const char* campo)
{
    // Without a template id there is nothing to search for, and the subject or message stays
    // empty.
    if (idAutoTexto.isNull() || idAutoTexto.toString().isEmpty())
        return {};
    return BuscaValor(QStringLiteral("kepra.auto_texto"), QLatin1String(campo), QStringLiteral("id_auto_texto"), idAutoTexto,
                      QStringLiteral("id_processo_notificacao = 1"))
        .toString();
}

} // namespace

std::function<void(TF_Notify&)>& exibicaoAvisoBoleto()
{
    // One function for the whole process, returned by reference: assigning to it changes how later
    // notices are shown.
    static std::function<void(TF_Notify&)> exibe = [](TF_Notify& d) { d.exec(); };
    return exibe;
}

// The steps run in a fixed order: confirm that a boleto exists, ask the user, write its file, fill
// the dialog, then show it. The file comes before the dialog because its name is both a tag value
// and the attachment's name.
void AvisoBoleto(TF_Titulo_Receber_Novo_Detalhe& detalhe, AbaBoleto& aba)
{
    // The button's state is checked here too, so a direct call obeys the same rule as a click.
    if (!aba.btnEnvia->isEnabled())
        return;
    db::Query& titulo = *detalhe.Lista().Q_Titulo_Receber;
    const double chave = titulo.FieldByName(QStringLiteral("CHAVE")).AsFloat();
    // The tab's own query is opened again on the list's current title, so the test below does not
    // rely on rows read for another title.
    aba.qryTituloReceberBoleto->Close();
    aba.qryTituloReceberBoleto->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(qint64(chave));
    aba.qryTituloReceberBoleto->Open();
    if (aba.qryTituloReceberBoleto->IsEmpty()) {
        // Generating a boleto ends this call either way; the user asks for the notice again
        // afterwards.
        if (MessageDlg(QStringLiteral("ATENÇÃO: Não existe Boleto Gerado. Deseja gerar?"), MsgType::Warning,
                       mbYes | mbNo) == mrYes)
            aba.btnNovoBoletoClick();
        return;
    }
    if (MessageDlg(QStringLiteral("Deseja Gerar Notificação para o Título Selecionado?"), MsgType::Confirmation,
                   mbYes | mbNo) != mrYes)
        return;
    // The newest boleto, into the private folder under its sanitised name.
    QString caminho;
    {
        // The issuing window lives only inside this block and is gone before the notification
        // dialog is created; just the path is kept.
        boleto_issuing::TF_eDocImpressaoBoleto emissao(&detalhe);
        caminho = emissao.carregarBoleto(chave);
    }
    const QString nome = QFileInfo(caminho).fileName();

    // The deleter calls Free, so the dialog is released on normal return and when a later step
    // throws.
    std::unique_ptr<TF_Notify, void (*)(TF_Notify*)> dialogo(forms::CreateForm<TF_Notify>(&detalhe),
                                                            [](TF_Notify* d) { d->Free(); });
    const QString idEntidade = coluna(titulo, "ID_ENTIDADE");
    auto entidade = std::make_shared<notify::TEntidade>();
    entidade->idEntidade = idEntidade;
    for (const auto& t : kTags) {
        // Three cases: "<LISTA_ANEXO>" has a null column and takes the file name, "<DATA_REMESSA>"
        // has an empty one and takes an empty text, "<TITULO_NUMERO_NOTA>" takes the row's
        // NOTA_SAIDA.
        const QString valor = !t.coluna ? nome : (*t.coluna ? coluna(titulo, t.coluna) : QString());
        entidade->adicionarTag(QString::fromLatin1(t.tag), valor);
    }
    TF_Notify::ListaEntidades_t entidades;
    entidades.AddObject(idEntidade, entidade);
    dialogo->gerenciarNotificacoes(1, QStringLiteral("KEPRA_VEN.ENTIDADE"), entidades,
                                   titulo.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat(), true);
    notify::TAnexo anexo;
    anexo.caminhoArquivo = caminho;
    anexo.nomeArquivo = nome;
    anexo.tamanhoArquivo = dialogo->getTamanhoArquivoFormatado(caminho);
    dialogo->adicionarAnexo(anexo, 0);

    db::Query parametro;
    parametro.SetSQLText(QStringLiteral("SELECT ENVIAR_EMAIL_BOLETO, ID_AUTO_TEXTO FROM KEPRA_FIN.PARAMETROS"
                                        " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    parametro.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsString(titulo.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsString());
    parametro.Open();
    // A company without a parameter row, or with a flag other than 1, still gets the dialog with
    // its tags and attachment; subject and message are just not filled from a template.
    if (!parametro.IsEmpty() && parametro.FieldByName(QStringLiteral("ENVIAR_EMAIL_BOLETO")).AsInteger() == 1) {
        const QVariant modelo = parametro.FieldByName(QStringLiteral("ID_AUTO_TEXTO")).Value();
        dialogo->edtAssunto->SetText(textoModelo(modelo, "assunto"));
        // The subject is replaced, while the message is appended after whatever text the memo
        // already holds.
        dialogo->meMensagens->appendPlainText(textoModelo(modelo, "mensagem"));
    }
    // The dialog is freed when this function returns, so the function that shows it must not keep
    // the reference.
    exibicaoAvisoBoleto()(*dialogo);
}

} // namespace kf::receivables
