// What the cheque and conversion windows share: statements on the host's
// connection, a step under a savepoint of its own name (undone alone when it
// fails, its message shown), the receipt's unit of work around the modal
// window, and the small builders of their controls.
#pragma once

#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/forms/data_controls.h"
#include "core/forms/controles_painel.h"
#include "core/forms/form.h"
#include "core/forms/pesquisa_global.h"
#include "receivables/recebimento_titulo.h"

#include <QGridLayout>
#include <QLabel>
#include <QPalette>

#include <memory>

namespace kf::receivables::unidade {

inline db::Database& base() { return db::Database::require(QStringLiteral("Data_Base")); }

inline std::unique_ptr<db::Query> consulta(const QString& sql)
{
    auto q = std::make_unique<db::Query>();
    q->SetSQLText(sql);
    return q;
}

template <class F> bool passo(const QString& nome, F&& f)
{
    db::UnitOfWork unidade(base(), db::UnitOfWork::Mode::ReadWrite, nome);
    try {
        f();
        unidade.commit();
        return true;
    } catch (const db::DatabaseError& e) {
        unidade.rollback();
        MessageDlg(e.message(), MsgType::Error, mbOK);
    }
    return false;
}

// A receipt window's unit of work around its user: kept when posted.
template <class F> bool recebimento(const QString& nome, F&& mostra)
{
    db::UnitOfWork unidade(base(), db::UnitOfWork::Mode::ReadWrite, nome);
    const bool postado = mostra();
    if (postado)
        unidade.commit();
    else
        unidade.rollback();
    return postado;
}

// A receipt window shown modally inside the receipt's unit of work: kept
// when OK posted it (`postado`), else rolled back with every row `lista`
// wrote; its pending changes go too.
template <class J> bool executa(const QString& nome, J& janela, db::Dataset& lista, bool& postado)
{
    return recebimento(nome, [&] {
        postado = false;
        janela.exec();
        if (lista.Active())
            lista.CancelUpdates();
        return postado;
    });
}

// The sum of a money column over a list, in cents. While a row is being
// entered the cursor must not move: the sum read last (`ultima`) stands.
inline qint64 somaCentavos(db::Dataset& lista, const QString& coluna, qint64& ultima)
{
    if (!lista.Active() || lista.State() != db::DataSetState::Browse)
        return ultima;
    qint64 total = 0;
    const int atual = lista.RecNo();
    for (lista.First(); !lista.Eof(); lista.Next())
        total += lista.FieldByName(coluna).AsCents();
    if (atual > 0)
        lista.SetRecNo(atual);
    return ultima = total;
}

// A lookup through the global lookup dialog whose answer goes into the
// field `campo` of `tabela` (put into edit when browsing); false when the
// user cancelled.
inline bool escolhe(db::Dataset* tabela, const QString& campo, const QString& sql, int resultado, bool palavra)
{
    TF_PesquisaGlobal& pesquisa = PesquisaGlobal();
    if (!sql.isEmpty())
        pesquisa.Query->SetSQLText(sql);
    pesquisa.ResultField = resultado;
    pesquisa.WordSearch = palavra;
    QVariant escolhida;
    pesquisa.Open(escolhida);
    if (escolhida.isNull() || !tabela)
        return false;
    if (tabela->State() == db::DataSetState::Browse)
        tabela->Edit();
    tabela->FieldByName(campo).SetValue(escolhida);
    return true;
}

// The platform colours locked and unlocked edits are painted with.
inline QColor corJanela() { return QPalette().color(QPalette::Base); }
inline QColor corFaceBotao() { return QPalette().color(QPalette::Button); }

// An edit is editable (window colour) or read-only (button-face colour).
template <class E> void trava(E* edit, bool editavel)
{
    edit->SetReadOnly(!editavel);
    edit->SetColor(editavel ? corJanela() : corFaceBotao());
}

// A data-aware control bound to `coluna`; the field is also its Qt property
// "DataField", by which the host and the tests find the control to type into.
template <class E> E* campo(QWidget* pai, const char* nome, forms::TDataSource* ds, const char* coluna)
{
    E* e = forms::CampoDeDados<E>(pai, nome, ds, coluna);
    e->setProperty("DataField", QLatin1String(coluna));
    return e;
}

using forms::Rotulo;

// One line of a dialog's field grid: its caption, control, lookup button and
// description (the last two optional).
struct LinhaDeCampo {
    QString legenda;
    QWidget* controle;
    QWidget* botao;
    QWidget* descricao;
};

// Lays the lines out as rows of the grid (caption, control, button,
// description); a line without a caption takes `semLegenda` as its label.
// Returns the next free row.
inline int dispoeLinhas(QGridLayout* grade, QWidget* area, std::initializer_list<LinhaDeCampo> linhas,
                        QWidget* semLegenda)
{
    int linha = 0;
    for (const LinhaDeCampo& l : linhas) {
        grade->addWidget(l.legenda.isEmpty() ? semLegenda : Rotulo(area, l.legenda), linha, 0);
        grade->addWidget(l.controle, linha, 1);
        if (l.botao)
            grade->addWidget(l.botao, linha, 2);
        if (l.descricao)
            grade->addWidget(l.descricao, linha, 3);
        ++linha;
    }
    return linha;
}

} // namespace kf::receivables::unidade
