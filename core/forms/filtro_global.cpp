// The filter and ordering dialog (see the header for the decisions).
#include "core/forms/filtro_global.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"
#include "core/forms/pesquisa_global.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kf::forms {

namespace {

// Lets the user build a selection criterion and an ordering for a query, and returns the resulting
// SQL without changing that query. Filtro is the entry: it copies the parameters, fills the field
// lists, runs the AoPreparar hook and then either performs the OK step directly or shows the
// dialog. The operator buttons come from one table, and aciona turns a click into text appended to
// MemoWhere. The OK step wraps SQL_MAINTABLE with the extra condition, the criterion and the
// ordering, and tries the statement on Query1 before accepting it. The caller must set
// SQL_MAINTABLE, the criterion and the ordering before Filtro.
const QString marcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");
// Marks a descending field inside the list of chosen fields, as in "VALOR desc". Adding, removing,
// listing and formatting all rely on this exact text, leading space included.
const QString sufixoDesc = QStringLiteral(" desc");

} // namespace

// What an operator button appends.
enum class Acao {
    Comparacao, // a field compared with one value
    Padrao,     // a field matched with a pattern
    Periodo,    // a field between two values
    Texto,      // a fixed text
};

// The operator buttons, in the order of their group box.
struct Operador {
    // A pointer to the dialog's member, through which criaOperadores stores the created button
    // under its own name.
    QToolButton* TF_FiltroGlobal::*botao;
    const char* nome;
    const char* legenda;
    const char* dica;
    Acao acao;
    const char* titulo; // caption of the input box (comparisons)
    const char* texto;  // the comparison's operator, or the fixed text
    int opcao;          // pattern: 1 starting with, 2 containing, 3 ending with
};

namespace {

// The order here is the order on screen, and the caption is also the key AcionaOperador looks for.
// Click handlers keep references to these entries, so the table must have static storage.
const Operador kOperadores[] = {
    {&TF_FiltroGlobal::SpeedButton3, "SpeedButton3", "=", "Igual", Acao::Comparacao, "Valor igual a", "=", 0},
    {&TF_FiltroGlobal::SpeedButton6, "SpeedButton6", "<>", "Diferente", Acao::Comparacao, "Diferente de", "<>", 0},
    {&TF_FiltroGlobal::SpeedButton14, "SpeedButton14", "<", "Menor", Acao::Comparacao, "Menor que", "<", 0},
    {&TF_FiltroGlobal::SpeedButton13, "SpeedButton13", "<=", "Menor ou Igual", Acao::Comparacao, "Menor ou igual a",
     "<=", 0},
    {&TF_FiltroGlobal::SpeedButton16, "SpeedButton16", ">", "Maior", Acao::Comparacao, "Maior que", ">", 0},
    {&TF_FiltroGlobal::SpeedButton15, "SpeedButton15", ">=", "Maior ou Igual", Acao::Comparacao, "Maior ou igual a",
     ">=", 0},
    {&TF_FiltroGlobal::SpeedButton7, "SpeedButton7", "Iniciado por", "", Acao::Padrao, "", "", 1},
    {&TF_FiltroGlobal::SpeedButton11, "SpeedButton11", "Contendo", "", Acao::Padrao, "", "", 2},
    {&TF_FiltroGlobal::SpeedButton10, "SpeedButton10", "Finalizado por", "", Acao::Padrao, "", "", 3},
    {&TF_FiltroGlobal::SpeedButton12, "SpeedButton12", "Período", "", Acao::Periodo, "", "", 0},
    {&TF_FiltroGlobal::SpeedButton9, "SpeedButton9", "E", "", Acao::Texto, "", " AND ", 0},
    {&TF_FiltroGlobal::SpeedButton8, "SpeedButton8", "OU", "", Acao::Texto, "", " OR ", 0},
    {&TF_FiltroGlobal::SpeedButton4, "SpeedButton4", "(", "Abre Parênteses", Acao::Texto, "", " ( ", 0},
    {&TF_FiltroGlobal::SpeedButton5, "SpeedButton5", ")", "Fecha Parênteses", Acao::Texto, "", " ) ", 0},
};

// The pattern captions, by option.
const char* const kPadroes[] = {"Iniciado por", "Contendo", "Finalizado por"};

QString aspas(const QString& texto)
{
    // Doubling the inner quotes keeps the value one SQL literal: D'Avila becomes 'D''Avila'.
    QString dentro = texto;
    dentro.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + dentro + QLatin1Char('\'');
}

// A date typed as d/m/yyyy (day and month of one or two digits).
std::optional<QDate> leData(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch m = forma.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks the shape and QDate the calendar: 5/3/2024 is accepted, 31/2/2024 matches
    // the pattern but is no valid date, and 5/3/24 already fails the pattern.
    const QDate data(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!data.isValid())
        return std::nullopt;
    return data;
}

// A number typed in the Brazilian way (1.234,56: dots only between groups of
// three) or with a decimal point (1234.56), written with a point. A point
// after one to three digits and before exactly three, with no comma (1.234),
// reads either way and is refused.
std::optional<QString> leNumero(const QString& texto)
{
    // The order of the tests below matters. With a comma, 1.234,56 gives 1234.56 and 1234,5 gives
    // 1234.5.
    static const QRegularExpression brasileiro(QStringLiteral("^([+-]?)(\\d{1,3}(?:\\.\\d{3})+|\\d+),(\\d+)$"));
    // Two or more groups of three can only be thousands: 1.234.567 gives 1234567.
    static const QRegularExpression inteiroAgrupado(QStringLiteral("^([+-]?)(\\d{1,3}(?:\\.\\d{3}){2,})$"));
    static const QRegularExpression ponto(QStringLiteral("^([+-]?)(\\d+)(?:\\.(\\d+))?$"));
    // Must be tried before the plain pattern, which would take 1.234 as a decimal. 0.123 does not
    // match because of its leading zero, nor does 1234.567 with four digits before the point, so
    // both are read as decimals.
    static const QRegularExpression ambiguo(QStringLiteral("^[+-]?[1-9]\\d{0,2}\\.\\d{3}$"));
    const QString t = texto.trimmed();
    const auto escrito = [](const QString& sinal, QString inteiro, const QString& fracao) {
        // Drops the grouping dots; a plus sign is left out and a minus sign kept.
        inteiro.remove(QLatin1Char('.'));
        QString n = (sinal == QLatin1String("-") ? QStringLiteral("-") : QString()) + inteiro;
        if (!fracao.isEmpty())
            n += QLatin1Char('.') + fracao;
        return n;
    };
    if (QRegularExpressionMatch m = brasileiro.match(t); m.hasMatch())
        return escrito(m.captured(1), m.captured(2), m.captured(3));
    if (QRegularExpressionMatch m = inteiroAgrupado.match(t); m.hasMatch())
        return escrito(m.captured(1), m.captured(2), {});
    if (ambiguo.match(t).hasMatch())
        return std::nullopt;
    if (QRegularExpressionMatch m = ponto.match(t); m.hasMatch())
        return escrito(m.captured(1), m.captured(2), m.captured(3));
    return std::nullopt;
}

bool ehNumerico(db::FieldType tipo)
{
    switch (tipo) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
    case db::FieldType::Float:
    case db::FieldType::Currency:
        return true;
    default:
        return false;
    }
}

void erro(const QString& texto)
{
    MessageDlg(texto, MsgType::Error, mbOK);
}

QListWidget* lista(QWidget* parent, const QString& name, bool ordenada)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setSortingEnabled(ordenada);
    return l;
}

QLabel* rotulo(QWidget* parent, const QString& caption)
{
    return new QLabel(caption, parent);
}

} // namespace

// ---------------------------------------------------------------- comma text

QString CommaText(const QStringList& items)
{
    QStringList partes;
    for (const QString& item : items) {
        // An empty item is quoted so that it is still there when the text is read back. Blanks,
        // control characters, commas and quotes also call for quoting: the items NOME and VALOR
        // desc give NOME,"VALOR desc".
        bool cita = item.isEmpty();
        for (QChar c : item)
            cita = cita || c.unicode() <= ' ' || c == QLatin1Char(',') || c == QLatin1Char('"');
        if (cita) {
            QString dentro = item;
            dentro.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            partes << QLatin1Char('"') + dentro + QLatin1Char('"');
        } else {
            partes << item;
        }
    }
    return partes.join(QLatin1Char(','));
}

// Reads back what CommaText writes. Blanks separate unquoted items just as commas do, so A B gives
// two items, and an empty text gives none.
QStringList FromCommaText(const QString& text)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto branco = [&](qsizetype k) { return k < n && text[k].unicode() <= ' '; };
    while (branco(i))
        ++i;
    while (i < n) {
        QString item;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            // Ends at the closing quote, or at the end of the text when there is none.
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    // A doubled quote stands for one quote inside the item and does not close it.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] != QLatin1Char(',') && !branco(i))
                item += text[i++];
        }
        items << item;
        while (branco(i))
            ++i;
        if (i < n && text[i] == QLatin1Char(',')) {
            ++i;
            while (branco(i))
                ++i;
            // A comma at the very end announces one more, empty item: "A," gives A and an empty
            // string.
            if (i == n)
                items << QString();
        }
    }
    return items;
}

QString FormataOrdenacao(const QString& commaText)
{
    QString t = commaText;
    // CommaText puts the direction inside the quotes, where SQL would take it as part of the
    // column name.
    const QString fecho = sufixoDesc + QLatin1Char('"');
    for (qsizetype at = t.indexOf(fecho, 0, Qt::CaseInsensitive); at >= 0;
         at = t.indexOf(fecho, 0, Qt::CaseInsensitive)) {
        // Moves the closing quote to before the suffix: in "VALOR desc" the match is at 6, the
        // quote at 11 is removed and one is inserted at 6, giving "VALOR" desc. Each pass uses up
        // one match, so the loop ends.
        t.remove(at + sufixoDesc.size(), 1);
        t.insert(at, QLatin1Char('"'));
    }
    return t;
}

// Turns a typed value into SQL text according to the field's type. An empty optional means the
// value was refused and the user has already seen the message, so callers just stop.
std::optional<QString> LiteralDoValor(const QString& valor, db::FieldType tipo)
{
    switch (tipo) {
    case db::FieldType::Date:
    case db::FieldType::DateTime: {
        const std::optional<QDate> data = leData(valor);
        if (!data) {
            erro(QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"));
            return std::nullopt;
        }
        // The parsed date is written with two-digit day and month: 5/3/2024 gives 05/03/2024 in
        // the literal.
        return QStringLiteral("TO_DATE('%1', 'DD-MM-YYYY')").arg(data->toString(QStringLiteral("dd/MM/yyyy")));
    }
    default:
        break;
    }
    // Types that are neither dates nor numbers, Unknown among them, become quoted text.
    if (!ehNumerico(tipo))
        return aspas(valor);
    std::optional<QString> numero = leNumero(valor);
    if (!numero)
        erro(QStringLiteral("Valor numérico inválido!"));
    return numero;
}

// ---------------------------------------------------------------- the dialog

TF_FiltroGlobal::TF_FiltroGlobal(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("F_FiltroGlobal"));
    setWindowTitle(QStringLiteral("Filtro"));
    SetBorderStyle(BorderStyle::Single);
    SetBorderIcons(false, false);
    CreateToolBarStrip(ToolBarFamily::First);
    B_OK = AddSpeedButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), {}, [this](QObject* s) { B_OKClick(s); });
    B_Cancela = AddSpeedButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {},
                               [this](QObject* s) { B_CancelaClick(s); });
    SetKeyPreview(true);
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };

    PageControl1 = new QTabWidget(ClientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Critério de Seleção"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Classificação"));
    auto* corpo = new QVBoxLayout(ClientArea());
    corpo->addWidget(PageControl1);

    // Selection page: fields, operators, the criterion.
    auto* pagina1 = new QGridLayout(TabSheet1);
    ListFieldWhere = lista(TabSheet1, QStringLiteral("ListFieldWhere"), true);
    pagina1->addWidget(rotulo(TabSheet1, QStringLiteral("Campos disponíveis")), 0, 0);
    pagina1->addWidget(ListFieldWhere, 1, 0);
    GroupBox1 = new QGroupBox(QStringLiteral("Operadores"), TabSheet1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    pagina1->addWidget(GroupBox1, 1, 1);
    // Needs GroupBox1, which gets the grid of buttons, to exist already.
    criaOperadores();
    auto* criterio = new QHBoxLayout;
    criterio->addWidget(rotulo(TabSheet1, QStringLiteral("Critério")));
    SpeedButton1 = FlatButton(TabSheet1, QStringLiteral("SpeedButton1"), QStringLiteral("&Limpar"));
    SpeedButton2 = FlatButton(TabSheet1, QStringLiteral("SpeedButton2"), QStringLiteral("&Restaurar"));
    criterio->addWidget(SpeedButton1);
    criterio->addWidget(SpeedButton2);
    criterio->addStretch();
    pagina1->addLayout(criterio, 2, 0, 1, 2);
    MemoWhere = new TMemo(TabSheet1);
    MemoWhere->setObjectName(QStringLiteral("MemoWhere"));
    pagina1->addWidget(MemoWhere, 3, 0, 1, 2);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { guarded([&] { SpeedButton1Click(SpeedButton1); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { guarded([&] { SpeedButton2Click(SpeedButton2); }); });

    // Ordering page: available fields, the chosen order.
    auto* pagina2 = new QGridLayout(TabSheet2);
    ListFieldOrder = lista(TabSheet2, QStringLiteral("ListFieldOrder"), true);
    // Left unsorted, unlike the lists of available fields: the sequence of its items is the
    // sequence of the ORDER BY.
    ListFieldOrderSelect = lista(TabSheet2, QStringLiteral("ListFieldOrderSelect"), false);
    B_adiciona = FlatButton(TabSheet2, QStringLiteral("B_adiciona"), QStringLiteral("&Adiciona >>"));
    B_Remove = FlatButton(TabSheet2, QStringLiteral("B_Remove"), QStringLiteral("<< &Remove"));
    ckDesc = new QCheckBox(QStringLiteral("Decrescente"), TabSheet2);
    ckDesc->setObjectName(QStringLiteral("ckDesc"));
    auto* meio = new QVBoxLayout;
    meio->addStretch();
    meio->addWidget(B_adiciona);
    meio->addWidget(B_Remove);
    meio->addWidget(ckDesc);
    meio->addStretch();
    pagina2->addWidget(rotulo(TabSheet2, QStringLiteral("Campos disponíveis")), 0, 0);
    pagina2->addWidget(ListFieldOrder, 1, 0);
    pagina2->addLayout(meio, 1, 1);
    pagina2->addWidget(rotulo(TabSheet2, QStringLiteral("Classificar por")), 0, 2);
    pagina2->addWidget(ListFieldOrderSelect, 1, 2);
    connect(B_adiciona, &QToolButton::clicked, this, [this] { guarded([&] { B_adicionaClick(B_adiciona); }); });
    connect(B_Remove, &QToolButton::clicked, this, [this] { guarded([&] { B_RemoveClick(B_Remove); }); });
    connect(ListFieldOrder, &QListWidget::itemDoubleClicked, this,
            [this] { guarded([&] { B_adicionaClick(ListFieldOrder); }); });
    connect(ListFieldOrderSelect, &QListWidget::itemDoubleClicked, this,
            [this] { guarded([&] { B_RemoveClick(ListFieldOrderSelect); }); });

    // Used by confere to try out the statement, so that the caller's query is not touched.
    Query1 = CreateDataset<db::Query>(QStringLiteral("Query1"));
}

void TF_FiltroGlobal::criaOperadores()
{
    auto* grade = new QGridLayout(GroupBox1);
    int i = 0;
    for (const Operador& op : kOperadores) {
        QToolButton* b = FlatButton(GroupBox1, QString::fromLatin1(op.nome), QString::fromUtf8(op.legenda),
                               QString::fromUtf8(op.dica));
        this->*op.botao = b;
        operadores_.push_back(b);
        // Two buttons per row: the sixth entry, with i = 5, goes to row 2, column 1, counting from
        // zero.
        grade->addWidget(b, i / 2, i % 2);
        ++i;
        // Captures the table entry by reference, which holds because the table outlives the
        // dialogs.
        connect(b, &QToolButton::clicked, this, [this, &op] { guarded([&] { aciona(op); }); });
    }
}

// Lets code, such as an AoPreparar hook, use an operator by its caption exactly as written in the
// table. False means no operator has that caption and nothing was done.
bool TF_FiltroGlobal::AcionaOperador(const QString& legenda)
{
    for (const Operador& op : kOperadores)
        if (QString::fromUtf8(op.legenda) == legenda) {
            aciona(op);
            return true;
        }
    return false;
}

void TF_FiltroGlobal::aciona(const Operador& op)
{
    switch (op.acao) {
    case Acao::Comparacao:
        // A refused or empty answer comes back as an empty text, which acrescenta ignores.
        acrescenta(Expressao(QString::fromUtf8(op.titulo), QString::fromUtf8(op.texto)));
        break;
    case Acao::Padrao:
        acrescenta(ExpressaoLike(op.opcao));
        break;
    case Acao::Periodo:
        // The period operator appends its own text, so nothing is added here.
        SpeedButton12Click(this->*op.botao);
        break;
    case Acao::Texto:
        acrescenta(QString::fromUtf8(op.texto));
        break;
    }
}

void TF_FiltroGlobal::acrescenta(const QString& texto)
{
    if (!texto.isEmpty())
        MemoWhere->SetText(MemoWhere->Text() + texto);
}

QString TF_FiltroGlobal::campoSelecionado() const
{
    QListWidgetItem* item = ListFieldWhere->currentItem();
    // An item can be current without being selected, so both are required; an empty result means
    // no field is chosen.
    return item && item->isSelected() ? item->text() : QString();
}

void TF_FiltroGlobal::SelecionaCampo(const QString& nome)
{
    // Cleared first, so a name that is not in the list leaves no field selected instead of the
    // previous one.
    ListFieldWhere->clearSelection();
    ListFieldWhere->setCurrentItem(nullptr);
    for (int i = 0; i < ListFieldWhere->count(); ++i)
        if (ListFieldWhere->item(i)->text() == nome) {
            ListFieldWhere->setCurrentRow(i);
            ListFieldWhere->item(i)->setSelected(true);
            return;
        }
}

db::FieldType TF_FiltroGlobal::tipoDoCampo(const QString& nome) const
{
    // The type is known while the query is open and has the field. Otherwise Unknown makes the
    // value be treated as text.
    db::Field* field = MTable && MTable->Active() ? MTable->FindField(nome) : nullptr;
    return field ? field->DataType() : db::FieldType::Unknown;
}

std::optional<QString> TF_FiltroGlobal::FormataValor(const QString& valor)
{
    return LiteralDoValor(valor, tipoDoCampo(campoSelecionado()));
}

QString TF_FiltroGlobal::Expressao(const QString& titulo, const QString& operador)
{
    // The value is asked for before the field is checked, so a missing selection is reported after
    // the input box.
    const QString valor = InputBox(titulo, {}, {});
    const QString campo = campoSelecionado();
    if (campo.isEmpty()) {
        erro(QStringLiteral("Selecione um campo disponível!"));
        return {};
    }
    if (valor.isEmpty())
        return {};
    const std::optional<QString> literal = FormataValor(valor);
    if (!literal)
        return {};
    // For the field VALOR, the operator >= and the answer 1.234,56 the condition compares VALOR
    // with 1234.56. The leading space keeps it apart from the text already in the memo.
    return QLatin1Char(' ') + quotedFieldName(campo) + QLatin1Char(' ') + operador.trimmed() + QLatin1Char(' ')
        + *literal;
}

QString TF_FiltroGlobal::ExpressaoLike(int opcao)
{
    const QString campo = campoSelecionado();
    // Thrown before the input box opens, unlike Expressao, which asks first and then shows a
    // message.
    if (campo.isEmpty())
        throw Error(QStringLiteral("Nenhum campo foi selecionado !"));
    // Options 1 to 3 map to the captions at 0 to 2; the clamp keeps another number from reading
    // outside the array.
    const QString texto = InputBox(QString::fromUtf8(kPadroes[std::clamp(opcao, 1, 3) - 1]), {}, {}).trimmed();
    if (texto.isEmpty())
        return {};
    const QString pct = QStringLiteral("%");
    // For the answer ANA the patterns are ANA%, %ANA% and %ANA. A % or _ typed by the user keeps
    // its LIKE meaning, since aspas treats quotes alone.
    const QString padrao = opcao == 1 ? texto + pct : opcao == 2 ? pct + texto + pct : pct + texto;
    return QLatin1Char(' ') + ColunaComoTexto(quotedFieldName(campo), tipoDoCampo(campo)) + QStringLiteral(" like ")
        + aspas(padrao);
}

void TF_FiltroGlobal::SpeedButton12Click(QObject*)
{
    const QString campo = campoSelecionado();
    if (campo.isEmpty()) {
        erro(QStringLiteral("Selecione um campo disponível!"));
        return;
    }
    // An empty answer goes in as it is: the OK step refuses the broken condition.
    const auto limite = [this](const QString& titulo) -> std::optional<QString> {
        const QString valor = InputBox(titulo, {}, {});
        return valor.isEmpty() ? std::optional<QString>(valor) : FormataValor(valor);
    };
    const std::optional<QString> inicio = limite(QStringLiteral("Valor Inicial"));
    // No value means the user was already told it is invalid; the second limit is then not asked
    // for and the memo stays unchanged.
    if (!inicio)
        return;
    const std::optional<QString> fim = limite(QStringLiteral("Valor Final"));
    if (!fim)
        return;
    acrescenta(QLatin1Char(' ') + quotedFieldName(campo) + QStringLiteral(" BETWEEN ") + *inicio
               + QStringLiteral(" AND ") + *fim);
}

void TF_FiltroGlobal::SpeedButton1Click(QObject*)
{
    MemoWhere->SetText({});
}

void TF_FiltroGlobal::SpeedButton2Click(QObject*)
{
    // StrWhere is the criterion as it was when Filtro began, before the AoPreparar hook could
    // change it.
    MemoWhere->SetText(StrWhere);
}

void TF_FiltroGlobal::B_adicionaClick(QObject*)
{
    QListWidgetItem* item = ListFieldOrder->currentItem();
    if (!item || !item->isSelected())
        return;
    // The field moves from one list to the other, so it cannot be chosen twice. Its text is read
    // before the item is destroyed.
    ListFieldOrderSelect->addItem(item->text() + (ckDesc->isChecked() ? sufixoDesc : QString()));
    // takeItem hands the item over to the caller, which therefore has to delete it.
    delete ListFieldOrder->takeItem(ListFieldOrder->row(item));
}

void TF_FiltroGlobal::B_RemoveClick(QObject*)
{
    QListWidgetItem* item = ListFieldOrderSelect->currentItem();
    if (!item || !item->isSelected())
        return;
    QString nome = item->text();
    // The suffix is removed so that the field returns under its plain name, which preparaCampos
    // and the next addition compare and extend.
    if (nome.endsWith(sufixoDesc))
        nome.chop(sufixoDesc.size());
    ListFieldOrder->addItem(nome);
    delete ListFieldOrderSelect->takeItem(ListFieldOrderSelect->row(item));
}

QString TF_FiltroGlobal::OrdemCommaText() const
{
    QStringList itens;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        itens << ListFieldOrderSelect->item(i)->text();
    // This form keeps direction and sequence in one string, such as NOME,"VALOR desc", which
    // SetOrdemCommaText can load again.
    return CommaText(itens);
}

void TF_FiltroGlobal::SetOrdemCommaText(const QString& text)
{
    ListFieldOrderSelect->clear();
    ListFieldOrderSelect->addItems(FromCommaText(text));
}

void TF_FiltroGlobal::FormKeyPress(QObject*, QChar& Key)
{
    EnterKeyNavigation(Key, EnterRule::MemoAware);
}

// ---------------------------------------------------------------- Filtro

void TF_FiltroGlobal::preparaParametros()
{
    // Emptied first, so a second run of Filtro does not add the parameters twice.
    ParametersValues.clear();
    db::Params& params = MTable->GetParams();
    // The copies serve twice: confere sets them on the trial query, and the caller sets them on
    // the real one.
    for (int i = 0; i < params.Count(); ++i)
        ParametersValues.push_back({params[i].Value(), params[i].Name(), params[i].DataType()});
    ParametersCount = int(ParametersValues.size());
}

void TF_FiltroGlobal::preparaCampos()
{
    ListFieldWhere->clear();
    ListFieldOrder->clear();
    QStringList escolhidos;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        escolhidos << ListFieldOrderSelect->item(i)->text();
    // A closed query offers no fields, so both lists stay empty.
    const QStringList campos = MTable->Active() ? MTable->FieldNames() : QStringList();
    ListFieldWhere->addItems(campos);
    for (const QString& campo : campos)
        if (!escolhidos.contains(campo) && !escolhidos.contains(campo + sufixoDesc))
            ListFieldOrder->addItem(campo);
}

QString TF_FiltroGlobal::Filtro(db::Query*& MainTable, bool Oculto)
{
    MTable = MainTable;
    preparaParametros();
    preparaCampos();
    // Must come before the hook, so that restoring goes back to the caller's criterion.
    StrWhere = MemoWhere->Text();
    if (AoPreparar)
        AoPreparar(*this);
    if (Oculto) {
        // Nothing is shown on this road. A refused criterion leaves through the abort raised in
        // the OK step, so ResultCommand is returned after a successful check.
        B_OKClick(this);
        return ResultCommand;
    }
    // Clears a result left by an earlier run before the dialog is shown.
    SetModalResult(0);
    exec();
    // After a cancel the query's own present text comes back, which the caller can recognise as no
    // change.
    return ModalResult() == mrOk ? ResultCommand : MTable->SQLText();
}

QString TF_FiltroGlobal::consultaBase() const
{
    const QString lista = QStringLiteral("SELECT * FROM ( ") + SQL_MAINTABLE + QStringLiteral(") X");
    const QString extra = CONDICAO_EXTRA.trimmed();
    if (extra.isEmpty())
        return lista;
    // With the SQL SELECT * FROM T and the extra A = 1 the result is SELECT * FROM ( SELECT * FROM
    // ( SELECT * FROM T) X where (A = 1)) X. The inner parentheses hold an OR of the extra
    // condition together, and the text ends so that a where can follow it directly.
    return QStringLiteral("SELECT * FROM ( ") + lista + QStringLiteral(" where (") + extra + QStringLiteral(")) X");
}

QString TF_FiltroGlobal::ordenacao() const
{
    if (ListFieldOrderSelect->count() == 0)
        return {};
    // The marker lets a later title click find and replace this ordering.
    return marcaOrderBy + QStringLiteral(" order by ") + FormataOrdenacao(OrdemCommaText().trimmed());
}

void TF_FiltroGlobal::confere(const QString& criterio, const QString& ordem)
{
    Query1->Close();
    Query1->SQL() = QStringList{consultaBase()
                                + (criterio.isEmpty() ? QStringLiteral(" where 1 = 0")
                                                      : QStringLiteral(" where ") + criterio
                                                            + QStringLiteral(" and 1 = 0"))
                                + ordem};
    for (const ParametroFiltro& p : ParametersValues) {
        db::Param& param = Query1->ParamByName(p.nome);
        param.SetValue(p.valor);
        param.SetDataType(p.tipo);
    }
    // A criterion may call anything: it is tried where nothing can stay.
    db::UnitOfWork unidade(db::Database::require(Query1->DatabaseName()), db::UnitOfWork::Mode::ReadOnly);
    Query1->Open();
    // Closed while the unit of work still exists; it ends with the function.
    Query1->Close();
}

void TF_FiltroGlobal::B_OKClick(QObject*)
{
    const QString memo = MemoWhere->Text();
    // The parentheses keep an OR inside the criterion when more conditions follow. A memo of
    // nothing but blanks gives no where clause at all.
    const QString criterio = memo.trimmed().isEmpty() ? QString() : QLatin1Char('(') + memo + QLatin1Char(')');
    const QString ordem = ordenacao();
    // Set before the check, but Filtro returns it from the shown dialog just when the modal result
    // is OK.
    ResultCommand = consultaBase() + (criterio.isEmpty() ? QString() : QStringLiteral(" where ") + criterio.trimmed())
        + ordem;
    try {
        confere(criterio.trimmed(), ordem);
    } catch (const Abort&) {
        // An abort passes on without a message; other errors are explained to the user first.
        throw;
    } catch (const std::exception& e) {
        Query1->Close();
        erro(QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r")
             + QString::fromUtf8(e.what()));
        SilentAbort();
    }
    // Reached after a successful check. On a refusal the modal result stays unset, so the shown
    // dialog remains open with the user's text in it.
    SetModalResult(mrOk);
}

void TF_FiltroGlobal::B_CancelaClick(QObject*)
{
    SetModalResult(mrCancel);
}

} // namespace kf::forms
