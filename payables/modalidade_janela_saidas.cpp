// The lookups and exits of the modality window's entries built on the rules
// of payables/modality/: the paying bank (DBEdit2, its lookup SpeedButton6
// and the four lookup lists AbreConsultasBanco opens), the boleto bank and
// the bar-code type of every boleto page, the INSS payment codes, the GPS
// codes of the Unibanco tribute page and the Citibank branch. Each entry is a
// row of one table (its tab, edit, lookup button, label, kind); the window
// makes the controls from it, binds each edit to its column, its exit to the
// kind's rule and F3 to its lookup (LigaF3, whose table says when).
//
// Decisions a reader might question:
// - Every statement binds the codes (bank, type) it filters by; the lookup
//   dialog only fills its own search word.
// - A refusal shows its message, puts the focus where the rule says and ends
//   the handler with the silent abort; a bar-code type refused for a missing
//   bank sends the focus to its tab's bank edit.
// - F3 opens the entry's lookup as the credit file's table of conditions
//   says (modalidade_janela_credito.cpp); the SICOOB type edit has no F3.
#include "payables/modalidade_janela.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "payables/modalidade_consultas.h"
#include "payables/modalidade_janela_colunas.h"
#include "payables/modality/banco_boleto.h"
#include "payables/modality/banco_nome.h"
#include "payables/modality/banco_pagador.h"
#include "payables/modality/codigos_tributo.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QTabWidget>
#include <QToolButton>

namespace kf::payables {

namespace {

// Every text goes through one fixed translation context, so an entry filed under another context
// is not found; Qt then returns the source text unchanged.
QString traduz(const char* texto) { return QCoreApplication::translate("kf::payables::Modalidade", texto); }

using modality::VarianteBancoBoleto;

// The paying bank's column. It is separate from kBanco below, which names the boleto's bank: the
// two hold different codes in the same row and are not interchangeable.
const QString kBancoModalidade = QStringLiteral("CODIGO_BANCO_MODALIDADE");

// The kind picks the branch in both SaiDaEntrada and ConsultaDaEntrada. Neither switch has a
// default, so a new kind needs a case in each, or its exit or lookup silently does nothing.
enum class Entrada {
    BancoBoleto,     // the boleto's bank: its name, the bank's standard type, the type's exit
    TipoCodBar,      // the boleto's bar-code type: its description, the field grid
    Inss,            // the INSS payment code, with its message
    InssHsbc,        // HSBC's INSS payment code, silent
    GpsTipoDocumento,
    GpsCodigo,
    FilialCitibank,
};

// One row describes a whole entry, and the edit's name is its key: the handlers keep only that
// name and find the row again through entradaDoEdit. Edit names must therefore be unique across
// the table, since the first match wins.
struct EntradaConsulta {
    Entrada tipo;
    // Read together with cnab240 to find the tab. Bank 237 appears with both values, so the number
    // alone does not identify a tab.
    int banco;
    bool cnab240;        // bank 237: the CNAB 240 tab
    // The "-" has no special case in criaEntradas: it is searched for as a page name, and finding
    // no such child leaves the tab itself as the parent. A misspelt page name ends the same way,
    // with the entry placed straight on the tab.
    const char* pagina;  // the page of the tab that holds it ("" the boleto page, "-" the tab itself)
    const char* edit;
    const char* campo;
    const char* botao;
    const char* rotulo;  // nullptr: none
    // Links the two edits of a pair in both directions: edBanco names dbtTipoCodBar, and the row
    // of dbtTipoCodBar names edBanco. Renaming an edit means changing both rows. The other kinds
    // leave it null and do not read it.
    const char* outro;   // a bank edit: its type edit; a type edit: its bank edit
    // Only the boleto bank and bar-code type exits read this. The INSS, GPS and branch rows carry
    // A merely to fill the place.
    VarianteBancoBoleto variante;
    bool f3 = true;
};

// Short names that keep the table rows narrow; they add no meaning to the enumerators they stand
// for.
constexpr auto A = VarianteBancoBoleto::A;
constexpr auto AV = VarianteBancoBoleto::AComVerificacao;
constexpr auto B = VarianteBancoBoleto::B;
constexpr auto BB = Entrada::BancoBoleto;
constexpr auto TC = Entrada::TipoCodBar;
constexpr const char* kBanco = "CODIGO_BANCO_FORNECEDOR";
constexpr const char* kTipo = "ID_TIPO_CODBAR";
constexpr const char* kInss = "CODIGO_PARAMETRO_PAG_INSS";

// Within a page the controls join the layout in row order, so a bank's edit comes before its type
// edit. Moving rows changes what the user sees.
const EntradaConsulta kEntradas[] = {
    // The boleto banks.
    {BB, 237, false, "", "edBanco", kBanco, "B_Banco_Pagfor", "lbbanco", "dbtTipoCodBar", A},
    {BB, 399, false, "", "DBEdit13", kBanco, "SpeedButton10", "Label21", "dbtTipoCodBarHSBC", A},
    {BB, 1, false, "", "dbtCodBancoFornBB", kBanco, "psqBancoBB", "lblBancoForn", "dbtTipoCodBarBB", A},
    {BB, 356, false, "", "dbtCodBancoFornReal", kBanco, "psqBancoReal", "lblBancoFornReal", "dbtTipoCodBarReal", A},
    {BB, 409, false, "", "dbtCodBancoFornUnb", kBanco, "psqBancoUnb", "lblBancoFornUnb", "dbtTipoCodBarUnb", A},
    {BB, 745, false, "", "dbtCodBancoFornCtb", kBanco, "psqBancoCtb", "lblBancoFornCtb", "dbtTipoCodBarCtb", A},
    {BB, 341, false, "", "dbtCodBancoFornItau", kBanco, "psqBancoItau", "lblBancoFornItau", "dbtTipoCodBarItau", A},
    {BB, 33, false, "", "dbtCodBancoFornSantander", kBanco, "psqBancoSantander", "lblBancoFornSantander",
     "dbtTipoCodBarSantander", A},
    {BB, 237, true, "", "dbtCodBancoFornBradesco", kBanco, "psqBancoBradesco1", "lblBancoFornBradesco",
     "dbtTipoCodBarBradesco", AV},
    {BB, 756, false, "", "DBEdtCodBancoFornSicoob", kBanco, "SpBBancoFornSicoob", "LblBancoFornSicoob",
     "DBEdTipoCodBarSicoob", B},
    {BB, 637, false, "", "edtSofisaBancoFornecedorTT", kBanco, "btnSofisaBancoTT", "LblBancoFornSofisa",
     "edtSofisaTipoCodBarraTT", B},
    {BB, 41, false, "", "edtBanrisulBancoFornecedorTT", kBanco, "btnBanrisulBancoTT", "LblBancoFornBanrisul",
     "edtBanrisulTipoCodBarraTT", B},
    {BB, 422, false, "", "edtSafraBancoFornecedorTT", kBanco, "btnSafraBancoTT", "LblBancoFornSafra",
     "edtSafraTipoCodBarraTT", B},
    // Their bar-code types.
    {TC, 237, false, "", "dbtTipoCodBar", kTipo, "psqTipoCodBar", "lblTipoCodBar", "edBanco", A},
    {TC, 399, false, "", "dbtTipoCodBarHSBC", kTipo, "psqTipoCodBarHSBC", "lblTipoCodBarHSBC", "DBEdit13", A},
    {TC, 1, false, "", "dbtTipoCodBarBB", kTipo, "psqTipoCodBarBB", "lblTipoCodBarBB", "dbtCodBancoFornBB", A},
    {TC, 356, false, "", "dbtTipoCodBarReal", kTipo, "psqTipoCodBarReal", "lblTipoCodBarReal", "dbtCodBancoFornReal",
     A},
    {TC, 409, false, "", "dbtTipoCodBarUnb", kTipo, "psqTipoCodBarUnb", "lblTipoCodBarUnb", "dbtCodBancoFornUnb", A},
    {TC, 745, false, "", "dbtTipoCodBarCtb", kTipo, "psqTipoCodBarCtb", "lblTipoCodBarCtb", "dbtCodBancoFornCtb", A},
    {TC, 341, false, "", "dbtTipoCodBarItau", kTipo, "psqTipoCodBarItau", "lblTipoCodBarItau", "dbtCodBancoFornItau",
     A},
    {TC, 33, false, "", "dbtTipoCodBarSantander", kTipo, "psqTipoCodBarSantander", "lblTipoCodBarSantander",
     "dbtCodBancoFornSantander", A},
    {TC, 237, true, "", "dbtTipoCodBarBradesco", kTipo, "psqTipoCodBarbradesco", "lblTipoCodBarBradesco",
     "dbtCodBancoFornBradesco", A},
    {TC, 756, false, "", "DBEdTipoCodBarSicoob", kTipo, "SpBTipoCodigoBarraSicoob", "LblTipoCodigoBarraSicoob",
     "DBEdtCodBancoFornSicoob", B, false},
    {TC, 637, false, "", "edtSofisaTipoCodBarraTT", kTipo, "btnSofisaTipoCodigoBarra", "LblTipoCodigoBarraSofisa",
     "edtSofisaBancoFornecedorTT", B},
    {TC, 41, false, "", "edtBanrisulTipoCodBarraTT", kTipo, "btnBanrisulTipoCodigoBarra",
     "LblTipoCodigoBarraBanrisul", "edtBanrisulBancoFornecedorTT", B},
    {TC, 422, false, "", "edtSafraTipoCodBarraTT", kTipo, "btnSafraTipoCodigoBarra", "LblTipoCodigoBarraSafra",
     "edtSafraBancoFornecedorTT", B},
    // INSS payment codes.
    {Entrada::InssHsbc, 399, false, "TabSheet1", "DBEdit11", kInss, "SpeedButton9", "DBText4", nullptr, A},
    {Entrada::Inss, 341, false, "TabTributoItau", "dbtCodigoPagamentoItau", kInss, "psqCodigoPagamentoItau",
     "lblCodigoPagamentoItau", nullptr, A},
    {Entrada::Inss, 237, true, "TabTributoBradesco", "dbtCodigoPagamentoBradesco", kInss,
     "psqCodigoPagamentoBradesco", "DBText22", nullptr, A},
    {Entrada::Inss, 756, false, "-", "Edt_CodigoPagamentoSicoob", kInss, "SpBCodigoPagamentoSicoob", "DBText25",
     nullptr, A},
    {Entrada::Inss, 637, false, "-", "edtSofisaTributoCodPagamento", kInss, "btnSofisaTributoCodPagamento",
     "ettSofisaTributoCodPagamento", nullptr, A},
    {Entrada::Inss, 41, false, "-", "edtBanrisulTributoCodPagamento", kInss, "btnBanrisulTributoCodPagamento",
     "ettBanrisulTributoCodPagamento", nullptr, A},
    // The GPS codes of the Unibanco tribute page and the Citibank branch.
    {Entrada::GpsTipoDocumento, 409, false, "TabTributoUnb", "dbeTipoDocUnb", "TIPO_DOCUMENTO", "psqTipoDocUnb",
     nullptr, nullptr, A},
    {Entrada::GpsCodigo, 409, false, "TabTributoUnb", "dbeCodReceitaUnb", "CODIGO_RECEITA_TRIBUTO", "psqCodPagGPSUnb",
     nullptr, nullptr, A},
    {Entrada::FilialCitibank, 745, false, "TabCreditoCCCtb", "dbeFilialCitiBank", "CODIGO_FILIAL",
     "psqFilialCitiBank", "lblFilialCitiBank", nullptr, A},
};

// Exact, case-sensitive search; an unknown name gives nullptr, which callers must test. The
// pointer refers to the static table and stays valid for the whole run.
const EntradaConsulta* entradaDoEdit(const QString& edit)
{
    for (const EntradaConsulta& e : kEntradas)
        if (edit == QLatin1String(e.edit))
            return &e;
    return nullptr;
}

// These constants are built during static initialisation, before main runs, so SqlConsultaBancos
// must not depend on namespace-scope objects of another source file that may not be constructed
// yet.
const QString kSqlBancos = SqlConsultaBancos();
const QString kSqlBancosPagadores = SqlConsultaBancos(true);
// The column order is part of the contract: the lookup takes result field 2, the type's code.
// Swapping the columns would hand the description to the numeric conversion.
const QString kSqlTipos = QStringLiteral(
    "SELECT /*PRG #6018 */ DESCRICAO \"Descrição\", ID_TIPO_CODBAR \"Código\" FROM KEPRA_FIN.TIPO_CODBAR "
    "WHERE CODIGO_BANCO = :CODIGO_BANCO AND DESCRICAO LIKE :WordSearch");
// Here the code comes first, so its lookup asks for result field 1, unlike the bar-code types
// above.
const QString kSqlInss = QStringLiteral(
    "SELECT /*PRG #6018 */ CODIGO \"Código\", SUBSTR(DESCRICAO, 1, 250) \"Descrição\" "
    "FROM KEPRA_RH.PARAMETRO_PAGAMENTO_INSS WHERE DESCRICAO LIKE :WordSearch");

// The global lookup dialog on `sql` (`banco` bound as CODIGO_BANCO when the
// statement has it); Null when cancelled.
QVariant pergunta(const QString& sql, int resultado, bool palavra, const QVariant& banco = {})
{
    // The dialog is one global object created elsewhere; opening a lookup before it exists raises
    // an error instead of dereferencing null.
    if (!F_PesquisaGlobal)
        throw Error(QStringLiteral("Janelas de pesquisa não criadas"));
    TF_PesquisaGlobal& dialogo = *F_PesquisaGlobal;
    // The dialog is shared by every lookup, so its statement, result field and word flag are all
    // set again on each call; one left out would keep the previous lookup's value.
    dialogo.Query->Close();
    dialogo.Query->SetSQLText(sql);
    // Only a statement that filters by bank has this parameter. For the others FindParam finds
    // nothing and `banco` is ignored.
    if (db::Param* p = dialogo.Query->GetParams().FindParam(QStringLiteral("CODIGO_BANCO")))
        p->SetValue(banco);
    dialogo.ResultField = resultado;
    dialogo.WordSearch = palavra;
    // Starts null and is filled by Open, which is how callers tell a cancelled dialog from a
    // choice.
    QVariant escolha;
    dialogo.Open(escolha);
    return escolha;
}

// The result may be null, and toLongLong would turn that into 0, so code that must tell "no bank"
// from bank 0 tests isNull first.
const auto numero = modality::CodigoNumericoOuNulo;

} // namespace

bool TF_Titulo_Pagar_Detalhe_Modalidade::controleDeConsulta(const QString& nome)
{
    if (entradaDoEdit(nome))
        return true;
    // A second pass for the buttons and labels, since entradaDoEdit knows edits only. The GPS rows
    // have no label, hence the null test before comparing.
    for (const EntradaConsulta& e : kEntradas)
        if (nome == QLatin1String(e.botao) || (e.rotulo && nome == QLatin1String(e.rotulo)))
            return true;
    // SpeedButton6 is named by hand because the paying bank's lookup is not a row of the table;
    // the credit controls answer for themselves.
    return nome == u"SpeedButton6" || controleDeCredito(nome);
}

// ---------------------------------------------------------------- controls

void TF_Titulo_Pagar_Detalhe_Modalidade::criaEntradas()
{
    // Everything here is found by name or through DBEdit2, so the tabs, their layouts, DBEdit2 and
    // this data source must exist before the entries are created.
    auto* ds = findChild<forms::TDataSource*>(QStringLiteral("DS_Titulo_Modalidade"));
    // The paying bank's lookup, beside DBEdit2.
    SpeedButton6 = forms::FlatButton(DBEdit2->parentWidget(), QStringLiteral("SpeedButton6"), QStringLiteral("..."),
                                     traduz("Pesquisa Banco"));
    DBEdit2->parentWidget()->layout()->addWidget(SpeedButton6);
    // The click can end in the silent abort raised by DBEdit2Exit, and Qt does not support
    // exceptions leaving a slot, so it runs inside guarded.
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { guarded([&] { SpeedButton6Click(); }); });
    LigaF3(DBEdit2, SpeedButton6, [this] { SpeedButton6Click(); });

    for (const EntradaConsulta& e : kEntradas) {
        const AbaDeBanco* a = nullptr;
        // Both bank and CNAB 240 flag must match: {237, false} and {237, true} lead to different
        // tabs.
        for (const AbaDeBanco& candidata : AbasDeBanco())
            if (candidata.banco == e.banco && candidata.cnab240 == e.cnab240)
                a = &candidata;
        // An entry without its tab is skipped, so its edit does not exist; editDaEntrada then
        // returns null and the exit and lookup return early.
        QWidget* pai = a ? findChild<QWidget*>(QString::fromLatin1(a->aba)) : nullptr;
        if (!pai)
            continue;
        // For example, "" on bank 409 takes that tab's own boleto page, while "TabTributoUnb" is
        // used as it stands. `a` cannot be null here, because a missing tab has already been
        // skipped.
        const char* pagina = *e.pagina ? e.pagina : a->paginaBoleto;
        if (*pagina)
            if (auto* w = pai->findChild<QWidget*>(QString::fromLatin1(pagina)))
                pai = w;
        auto* edit = new forms::TDBEdit(pai);
        // This name is what editDaEntrada and the table search by; without it the handlers below
        // could not find their edit.
        edit->setObjectName(QString::fromLatin1(e.edit));
        edit->SetDataSource(ds);
        edit->SetDataField(QString::fromLatin1(e.campo));
        edit->setProperty("DataField", QString::fromLatin1(e.campo));
        auto* botao = forms::FlatButton(pai, QString::fromLatin1(e.botao), QStringLiteral("..."));
        pai->layout()->addWidget(edit);
        pai->layout()->addWidget(botao);
        if (e.rotulo) {
            auto* rotulo = new QLabel(pai);
            rotulo->setObjectName(QString::fromLatin1(e.rotulo));
            pai->layout()->addWidget(rotulo);
        }
        // The handlers capture this copy by value, as they run long after the loop has ended.
        const QString nome = QString::fromLatin1(e.edit);
        // The two GPS edits have no rule to run when left, so no exit is attached; their value
        // reaches the row through the data binding or the lookup.
        if (e.tipo != Entrada::GpsTipoDocumento && e.tipo != Entrada::GpsCodigo)
            edit->OnExit = [this, nome](QObject*) { SaiDaEntrada(nome); };
        connect(botao, &QToolButton::clicked, this, [this, nome] { guarded([&] { ConsultaDaEntrada(nome); }); });
        if (e.f3)
            LigaF3(edit, botao, [this, nome] { ConsultaDaEntrada(nome); });
    }
}

// Null when the entry was never created, so callers check before using it.
forms::TDBEdit* TF_Titulo_Pagar_Detalhe_Modalidade::editDaEntrada(const QString& nome) const
{
    return findChild<forms::TDBEdit*>(nome);
}

// ---------------------------------------------------------------- paying bank

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit()
{
    if (!MainTable || !MainTable->Active())
        return;
    // The rule below reads the row, not the edit, so the typed text must be put into the row
    // first; otherwise the previous bank would be checked.
    static_cast<forms::TDBEdit*>(DBEdit2)->UpdateRecord();
    const QVariant banco = numero(MainTable->FieldByName(kBancoModalidade).Value());
    // An empty or zero bank skips the rule and goes straight to MostraTabBanco; leiaute_pagfor
    // keeps its earlier value in that case.
    if (!banco.isNull() && banco.toLongLong() != 0) {
        ColunasDaJanela linha(*MainTable);
        modality::EstadoBancoPagador estado;
        estado.inserindo = linhaNova();
        estado.editando = MainTable->State() == db::DataSetState::Edit;
        // A title without a payee gives null, which converts to 0 and so to false; a payee code
        // such as 125 gives true.
        estado.bancoFornecedorSomenteLeitura = doTitulo("CODIGO_FAVORECIDO").toLongLong() > 0;
        const modality::SaidaBancoPagador saida = modality::SaiBancoPagador(linha, estado);
        // Stored before the refusal is looked at, so a refused bank updates it as well.
        leiaute_pagfor = saida.leiautePagfor;
        if (saida.recusa) {
            // Hiding the current tab makes the tab widget select another and emit currentChanged.
            // Signals are blocked so that no handler reacts while the tabs disappear one by one.
            PageControl1->blockSignals(true);
            for (int i = 0; i < PageControl1->count(); ++i)
                PageControl1->setTabVisible(i, false);
            PageControl1->blockSignals(false);
            MessageDlg(*saida.recusa, MsgType::Error, mbOK);
            DBEdit2->setFocus();
            // Leaves the method by an exception, so MostraTabBanco is not reached and the tabs
            // stay hidden until a bank is accepted.
            SilentAbort();
        }
    }
    MostraTabBanco();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SpeedButton6Click()
{
    DBEdit2->setFocus();
    // A cancelled dialog returns null and leaves the row and the tabs as they were.
    const QVariant escolha = pergunta(kSqlBancosPagadores, 2, true);
    if (escolha.isNull() || !MainTable)
        return;
    // DBEdit2Exit begins by writing the edit's text back to the row, so the choice survives only
    // if the bound edit has followed this change.
    MainTable->FieldByName(kBancoModalidade).SetValue(numero(escolha));
    // Setting the field does not run the exit, so it is called here to give a chosen bank the same
    // checks as a typed one.
    DBEdit2Exit();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AbreConsultasBanco()
{
    if (!MainTable || !MainTable->Active())
        return;
    const QVariant banco = numero(MainTable->FieldByName(kBancoModalidade).Value());
    for (const modality::ConsultaBanco& c : modality::ConsultasBanco()) {
        // The queries must already have been created by criaConsultasBanco, which walks the same
        // list; the pointer is used without a test.
        db::Query* q = ConsultaBanco(QString::fromLatin1(c.query));
        q->Close();
        q->SetSQLText(modality::SqlConsultaBanco(c));
        // A null bank is bound as null, not converted: toLongLong would make it 0 and the lists
        // would be filtered by bank 0.
        if (banco.isNull())
            q->ParamByName(QStringLiteral("CODIGO_BANCO")).SetValue(QVariant());
        else
            q->ParamByName(QStringLiteral("CODIGO_BANCO")).SetAsInteger(banco.toLongLong());
        q->Open();
    }
    // Runs once all the lists are open for the current bank, so what it shows is not mixed with
    // the previous bank's rows.
    MostraListaModalidades();
}

db::Query* TF_Titulo_Pagar_Detalhe_Modalidade::ConsultaBanco(const QString& nome) const
{
    // Gives null both for an unknown name and for a dataset that is not a query.
    return dynamic_cast<db::Query*>(FindDataset(nome));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::criaConsultasBanco()
{
    for (const modality::ConsultaBanco& c : modality::ConsultasBanco())
        CreateDataset<db::Query>(QString::fromLatin1(c.query));
}

// ---------------------------------------------------------------- the entries' exits

void TF_Titulo_Pagar_Detalhe_Modalidade::SaiDaEntrada(const QString& nome)
{
    const EntradaConsulta* e = entradaDoEdit(nome);
    forms::TDBEdit* edit = editDaEntrada(nome);
    if (!e || !edit || !MainTable || !MainTable->Active())
        return;
    // The typed value goes into the row before any rule runs, because the rules work on the row
    // through `linha`.
    edit->UpdateRecord();
    ColunasDaJanela linha(*MainTable);
    const auto rotulo = [this, e]() -> QLabel* {
        return e->rotulo ? findChild<QLabel*>(QString::fromLatin1(e->rotulo)) : nullptr;
    };
    const auto mostra = [&](const QString& texto) {
        if (QLabel* r = rotulo())
            r->setText(texto);
    };
    switch (e->tipo) {
    case Entrada::BancoBoleto: {
        const modality::SaidaBancoBoleto s = modality::SaiBancoBoleto(linha, NovoCodBanco, edit->text(), e->variante);
        // An absent name leaves the label untouched, which differs from a present but empty name,
        // which clears it.
        if (s.nomeBanco)
            mostra(*s.nomeBanco);
        // A warning, not a refusal: the focus returns to the edit but the method goes on, and the
        // type's result is still applied below.
        if (s.aviso) {
            MessageDlg(*s.aviso, MsgType::Error, mbOK);
            edit->setFocus();
        }
        // Leaving a bank also runs its type's exit, so the arguments are crossed: `outro` is the
        // type edit and `nome` the bank edit. In the next case the roles are the other way round.
        aplicaTipoCodBar(s.tipo, QString::fromLatin1(e->outro), nome);
        break;
    }
    case Entrada::TipoCodBar:
        aplicaTipoCodBar(modality::SaiTipoCodBar(linha, e->variante), nome, QString::fromLatin1(e->outro));
        break;
    case Entrada::Inss:
        // The message does not stop the exit. The description is read from the row afterwards, so
        // the label shows whatever the rule left there, or nothing when it is null.
        if (const auto mensagem = modality::SaiCodigoPagamentoInss(linha))
            MessageDlg(*mensagem, MsgType::Error, mbOK);
        mostra(linha.Valor(QStringLiteral("DESCRICAO_PARAMETRO_PAG_INSS")).toString());
        break;
    case Entrada::InssHsbc:
        modality::SaiCodigoPagamentoInssHsbc(linha);
        mostra(linha.Valor(QStringLiteral("DESCRICAO_PARAMETRO_PAG_INSS")).toString());
        break;
    case Entrada::FilialCitibank:
        // This kind has no rule that writes to the row; the name is worked out from the stored
        // branch code and only shown.
        mostra(modality::NomeFilialCitibank(MainTable->FieldByName(QStringLiteral("CODIGO_FILIAL")).AsString()));
        break;
    case Entrada::GpsTipoDocumento:
    case Entrada::GpsCodigo: break;
    }
}

// The bar-code type's exit as the window shows it: the refusal for a missing
// bank (focus on the bank edit), the type's description, the field grid.
void TF_Titulo_Pagar_Detalhe_Modalidade::aplicaTipoCodBar(const modality::SaidaTipoCodBar& s, const QString& editTipo,
                                                         const QString& editBanco)
{
    // The refusal ends the handler before the label and grid are touched, so both keep what they
    // showed before.
    if (s.recusa) {
        MessageBox(*s.recusa, modality::TituloAdvertencia(), MsgType::Warning, mbOK);
        if (forms::TDBEdit* banco = editDaEntrada(editBanco))
            banco->setFocus();
        SilentAbort();
    }
    const EntradaConsulta* tipo = entradaDoEdit(editTipo);
    if (tipo && tipo->rotulo)
        if (auto* r = findChild<QLabel*>(QString::fromLatin1(tipo->rotulo)))
            r->setText(s.descricao);
    // Comes last, after the description is shown, and only when the rule asks for it.
    if (s.montaGrid)
        MontaGridCamposBoleto();
}

// ---------------------------------------------------------------- the entries' lookups

void TF_Titulo_Pagar_Detalhe_Modalidade::ConsultaDaEntrada(const QString& nome)
{
    const EntradaConsulta* e = entradaDoEdit(nome);
    forms::TDBEdit* edit = editDaEntrada(nome);
    if (!e || !edit || !MainTable || !MainTable->Active())
        return;
    // Focus goes to the edit first, so it is there when the dialog closes, whether the user chose
    // or cancelled.
    edit->setFocus();
    // Writes straight to the table's own field, without ColunasDaJanela, so it suits only columns
    // the row really carries.
    const auto grava = [&](const char* coluna, const QVariant& valor) {
        MainTable->FieldByName(QString::fromLatin1(coluna)).SetValue(valor);
    };
    QVariant escolha;
    switch (e->tipo) {
    case Entrada::BancoBoleto:
        escolha = pergunta(kSqlBancos, 2, true);
        if (escolha.isNull())
            return;
        // SaiDaEntrada starts by copying the edit's text into the row, so, as with the paying
        // bank, the bound edit must already show the new code.
        grava(kBanco, numero(escolha));
        SaiDaEntrada(nome);
        return;
    case Entrada::TipoCodBar: {
        const QVariant banco = numero(MainTable->FieldByName(QString::fromLatin1(kBanco)).Value());
        // Types are listed per bank, and a comparison with a null bank would match no row. The
        // lookup therefore stops before the dialog opens, moves the focus to the bank edit and
        // shows no message.
        if (banco.isNull()) {
            if (forms::TDBEdit* b = editDaEntrada(QString::fromLatin1(e->outro)))
                b->setFocus();
            SilentAbort();
        }
        escolha = pergunta(kSqlTipos, 2, true, banco);
        if (escolha.isNull())
            return;
        grava(kTipo, numero(escolha));
        SaiDaEntrada(nome);
        return;
    }
    case Entrada::Inss:
    case Entrada::InssHsbc:
        escolha = pergunta(kSqlInss, 1, true);
        if (escolha.isNull())
            return;
        // The exit that follows fills in the description, and for the non-HSBC kind may also show
        // a message.
        grava(kInss, numero(escolha));
        SaiDaEntrada(nome);
        return;
    case Entrada::GpsTipoDocumento:
        // Both GPS lookups use the same statement and differ only in the field taken: 3 for the
        // document type, 1 for the revenue code. Both are stored as text, so leading zeros in the
        // chosen text are not lost to a numeric conversion.
        escolha = pergunta(modality::SqlCodigosGps(), 3, false);
        if (!escolha.isNull())
            grava("TIPO_DOCUMENTO", escolha.toString());
        return;
    case Entrada::GpsCodigo:
        escolha = pergunta(modality::SqlCodigosGps(), 1, false);
        if (!escolha.isNull())
            grava("CODIGO_RECEITA_TRIBUTO", escolha.toString());
        return;
    case Entrada::FilialCitibank:
        // The branch is stored; its exit shows the name when the edit is left.
        escolha = pergunta(modality::SqlFiliaisCitibank(), 1, false);
        if (!escolha.isNull())
            grava("CODIGO_FILIAL", escolha.toString());
        return;
    }
}

} // namespace kf::payables
