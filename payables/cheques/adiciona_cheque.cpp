// The add dialog of the cheque-printing window (see adiciona_cheque.h).
#include "payables/cheques/adiciona_cheque.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "payables/cheques/cheque_layout.h"
#include "payables/cheques/trabalho_cheque.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kf::payables::cheques {

namespace {

// The context is the one cheque_layout.cpp uses too; a translation filed under another context is
// not found.
QString tr(const char* texto) { return QCoreApplication::translate("ImpressaoCheque", texto); }

} // namespace

// The dialog keeps a reference to `trabalho`, not a copy, so that object must outlive it. The
// account is fixed for the dialog's whole life.
TF_Impressao_Cheque_Adiciona_Ferolis::TF_Impressao_Cheque_Adiciona_Ferolis(QWidget* owner, TrabalhoCheque& trabalho,
                                                                           qint64 conta)
    : TF_Single_Form(owner), trabalho_(trabalho), conta_(conta)
{
    setObjectName(QStringLiteral("F_Impressao_Cheque_Adiciona_Ferolis"));
    setWindowTitle(tr("Adicionar Cheques"));
    auto* raiz = new QVBoxLayout(ClientArea());
    auto* opcoes = new QHBoxLayout;
    NaoImpressos = new QRadioButton(tr("Não Impressos"), ClientArea());
    NaoImpressos->setObjectName(QStringLiteral("NaoImpressos"));
    // Radio buttons with the same parent exclude each other, so no button group is needed.
    NaoImpressos->setChecked(true);
    Impressos = new QRadioButton(tr("Impressos"), ClientArea());
    Impressos->setObjectName(QStringLiteral("Impressos"));
    AdrockDateTimeEdit1 = new forms::TcxDateEdit(ClientArea());
    AdrockDateTimeEdit1->setObjectName(QStringLiteral("AdrockDateTimeEdit1"));
    AdrockDateTimeEdit2 = new forms::TcxDateEdit(ClientArea());
    AdrockDateTimeEdit2->setObjectName(QStringLiteral("AdrockDateTimeEdit2"));
    b_executa = forms::FlatButton(ClientArea(), QStringLiteral("b_executa"), tr("Executa"), tr("Executa a consulta"));
    for (QWidget* w : std::initializer_list<QWidget*>{NaoImpressos, Impressos, AdrockDateTimeEdit1, AdrockDateTimeEdit2, b_executa})
        opcoes->addWidget(w);
    raiz->addLayout(opcoes);
    DBGrid1 = new QTableWidget(0, 3, ClientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({tr("Nº"), tr("Nominal"), tr("Valor")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The cells only show data: B_AdicionaClick reads the key stored in the first column's item,
    // not the visible text.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    raiz->addWidget(DBGrid1, 1);
    auto* botoes = new QHBoxLayout;
    B_Adiciona = forms::FlatButton(ClientArea(), QStringLiteral("B_Adiciona"), tr("&OK"));
    B_Cancela = forms::FlatButton(ClientArea(), QStringLiteral("B_Cancela"), tr("&Cancela"));
    botoes->addStretch();
    botoes->addWidget(B_Adiciona);
    botoes->addWidget(B_Cancela);
    raiz->addLayout(botoes);
    // Called by hand because setChecked ran before the signal was connected; without it the date
    // fields would start enabled although unprinted cheques are chosen.
    escolheTipo();

    // One connection is enough: choosing either button changes the state of NaoImpressos. When it
    // signals, Impressos already has its new state, which is what escolheTipo reads.
    connect(NaoImpressos, &QRadioButton::toggled, this, [this] { escolheTipo(); });
    connect(b_executa, &QToolButton::clicked, this, [this] { b_executaClick(); });
    connect(B_Adiciona, &QToolButton::clicked, this, [this] { B_AdicionaClick(); });
    connect(B_Cancela, &QToolButton::clicked, this, [this] { close(); });
    // The first press of a double click already makes that row the current one, so B_AdicionaClick
    // can go by currentRow().
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { B_AdicionaClick(); });
}

void TF_Impressao_Cheque_Adiciona_Ferolis::escolheTipo()
{
    const bool impressos = Impressos->isChecked();
    AdrockDateTimeEdit1->setEnabled(impressos);
    AdrockDateTimeEdit2->setEnabled(impressos);
    // A period has no meaning for unprinted cheques. Clearing it means b_executaClick passes
    // invalid dates for them, and a period typed earlier must be entered again.
    if (!impressos) {
        AdrockDateTimeEdit1->SetDate(QDate());
        AdrockDateTimeEdit2->SetDate(QDate());
    }
}

bool TF_Impressao_Cheque_Adiciona_Ferolis::b_executaClick()
{
    const bool impressos = Impressos->isChecked();
    const QDate de = AdrockDateTimeEdit1->Date();
    const QDate ate = AdrockDateTimeEdit2->Date();
    // The period is checked only for printed cheques. A refusal returns before the grid is
    // touched, so the earlier list stays on screen.
    if (impressos && (!de.isValid() || !ate.isValid())) {
        MessageDlg(tr("Período inicial e/ou final não pode ficar em branco !"), MsgType::Error, mbOK);
        return false;
    }
    // Equal dates pass, so a period of a single day can be listed.
    if (impressos && ate < de) {
        MessageDlg(tr("Período inicial não pode ser maior que o final !"), MsgType::Error, mbOK);
        return false;
    }
    const auto linhas = trabalho_.disponiveis(conta_, impressos, de, ate);
    // Rows beyond the new count are dropped here; in the others setItem deletes the old item and
    // takes ownership of the new one.
    DBGrid1->setRowCount(int(linhas.size()));
    for (int i = 0; i < int(linhas.size()); ++i) {
        const ChequeTrabalho& c = linhas[size_t(i)];
        auto* documento = new QTableWidgetItem(c.documento);
        // The movement's key travels with the first column's item, so the row can be added without
        // reading the number shown, which is only text.
        documento->setData(Qt::UserRole, c.movimento);
        DBGrid1->setItem(i, 0, documento);
        DBGrid1->setItem(i, 1, new QTableWidgetItem(c.nominal));
        DBGrid1->setItem(i, 2, new QTableWidgetItem(formataValor(c.centavos)));
    }
    // Making the first row current lets "&OK" work right after a search.
    if (!linhas.empty())
        DBGrid1->setCurrentCell(0, 0);
    return true;
}

bool TF_Impressao_Cheque_Adiciona_Ferolis::B_AdicionaClick()
{
    const int linha = DBGrid1->currentRow();
    // An empty grid has current row -1; nothing is added and no message appears.
    if (linha < 0 || !DBGrid1->item(linha, 0))
        return false;
    // Only a kf::Error becomes a message, and the list then stays as it was. Other exceptions pass
    // through to the caller.
    try {
        trabalho_.adiciona(DBGrid1->item(linha, 0)->data(Qt::UserRole).toLongLong());
    } catch (const Error& e) {
        MessageDlg(e.message(), MsgType::Error, mbOK);
        return false;
    }
    // The list is read again after the addition, which also moves the current row back to the
    // first. The result is ignored because the cheque is already added: the answer stays true even
    // if the period now in the fields is refused.
    b_executaClick();
    return true;
}

} // namespace kf::payables::cheques
