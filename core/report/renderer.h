// Rendering of a report: to a PDF file, to a printer, or page by page to
// images (for a viewer). Pages are produced one at a time and handed to the
// device as they are finished, so memory does not grow with the page count;
// fonts and pictures are prepared once per run.
//
// A run walks the dataset from its first record (opening it when closed),
// runs the report's and the bands' before-print hooks and the elements'
// print hooks, and leaves the dataset on its last record.
//
// A forward-only dataset (Dataset::SetUniDirectional) is read record by
// record as its pages fill, so a listing keeps no rows whatever its length;
// printed again, it is opened again. Its report may not have a group footer
// with a key (the footer needs the next record's key): that is refused
// before anything prints.
#pragma once

#include "core/report/report.h"

#include <QImage>
#include <QString>

#include <functional>

class QPrinter;

namespace kf::report {

// Writes the report to a PDF file; returns the number of pages. When nothing
// prints (an empty dataset with printIfEmpty off, or a before-print hook
// saying no) no file is written and 0 is returned. Raises kf::Error when the
// file cannot be written.
int renderToPdf(Report& report, const QString& fileName);

// Renders several reports in turn into one PDF file: `next` gives the next
// report (or null to end) and may reuse or free the previous one, which is
// finished before it is asked again. Pages are streamed to the file as each
// is finished; fonts and pictures are prepared once for the whole file (a
// picture is stored once when its reports share the same QImage). Returns the
// total page count; no file is written when nothing prints. Raises kf::Error
// when the file cannot be written (the unfinished file is removed).
int renderReportsToPdf(const QString& fileName, const std::function<Report*()>& next, const QString& title = {});

// Prints the report on a printer set up by the caller (paper and orientation
// are taken from the report); returns the number of pages.
int renderToPrinter(Report& report, QPrinter& printer);

// Renders each page to an image at `dpi` dots per inch (96 is the layout's
// own size) and hands it to `sink` with its 1-based number; the image is
// reused for the next page, so a sink that keeps it must copy it. The sink
// returns false to stop. Returns the number of pages rendered.
int renderToImages(Report& report, double dpi, const std::function<bool(int pageNumber, const QImage& page)>& sink);

// Paints only page `pageNumber` (1-based) into `page` at `dpi`. The pages
// before it are laid out on a device that draws nothing: their hooks run and
// their records are read, but no picture of them is made, so a viewer shows
// any page of a long report holding that page alone. With `countAll` the run
// goes on to the end (drawing nothing more) to count the pages; else it stops
// after the page. Returns the pages laid out; `page` is null when the report
// has fewer pages.
int renderPage(Report& report, int pageNumber, double dpi, QImage& page, bool countAll = false);

// One page as an image (null when the report has fewer pages).
QImage renderPageImage(Report& report, int pageNumber, double dpi = 96);

} // namespace kf::report
