// The export of a query without a window (see the header).
#include "core/print/exportar_consulta.h"

#include "core/app/application.h"
#include "core/db/query.h"
#include "core/print/print_form.h"
#include "core/print/relatorio_exportar.h"
#include "core/report/listagem.h"

#include <QComboBox>
#include <QLineEdit>

namespace kf::print {

namespace {

template <class Form> struct Janela {
    Form* form = forms::CreateForm<Form>();
    ~Janela() { freeWindow(form); }
    Form* operator->() const { return form; }
};

bool exportaListagem(db::Query& query, const QString& caminho)
{
    report::TF_Listagem5 listagem;
    // The logo is read before the forward-only read starts: a statement run
    // meanwhile would make that read keep its remaining rows.
    listagem.CarregaLogotipo();
    listagem.CriaRelatorio(report::gridOfDataset(query));
    Janela<TF_RelatorioExportar> dialogo;
    dialogo->Q_Registro = &query;
    dialogo->ppRelatorio = &listagem;
    dialogo->cxComboFormaExportar->setCurrentIndex(dialogo->cxComboFormaExportar->findText(QStringLiteral("PDF")));
    dialogo->caminho->setText(caminho);
    return dialogo->Exporta();
}

} // namespace

bool ExportaConsulta(const QString& sql, FormatoExportacao formato, const QString& caminho, int colunas)
{
    db::Query query;
    query.SetSQLText(sql);
    query.SetUniDirectional(true);
    if (formato == FormatoExportacao::Pdf)
        return exportaListagem(query, caminho);
    Janela<TF_Print_Form5> form;
    return colunas < 0 ? form->exportar_excel2(query, caminho) : form->exportar_excel(query, caminho, colunas);
}

} // namespace kf::print
