#pragma once
// PDF files laid out byte by byte as writers lay them out: the header, the
// numbered objects "n 0 obj ... endobj", a cross-reference table of their
// offsets and the trailer. For fixtures whose content stream matters (text
// operators, crafted numbers) and for the benchmark's plan page.
#include <QByteArray>

#include <cstdio>
#include <vector>

namespace qdmx::test {

// "<< dict /Length n >> stream ... endstream" around data.
inline QByteArray pdfStream(const QByteArray& dict, const QByteArray& data) {
  return "<< " + dict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

// objects[k] is the body of object k + 1; object 1 is the catalogue. The
// trailer gets /Size and /Root, then `trailer` as further entries.
inline QByteArray rawPdf(const std::vector<QByteArray>& objects, const QByteArray& trailer = {}) {
  QByteArray out("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
  std::vector<qsizetype> offsets;
  offsets.reserve(objects.size());
  for (size_t k = 0; k < objects.size(); ++k) {
    offsets.push_back(out.size());
    out += QByteArray::number(static_cast<qlonglong>(k + 1)) + " 0 obj\n" + objects[k] + "\nendobj\n";
  }
  const qsizetype xref = out.size();
  out += "xref\n0 " + QByteArray::number(static_cast<qlonglong>(objects.size() + 1)) + "\n0000000000 65535 f \n";
  for (qsizetype at : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(at));
    out += line;
  }
  out += "trailer\n<< /Size " + QByteArray::number(static_cast<qlonglong>(objects.size() + 1)) +
         " /Root 1 0 R " + trailer + " >>\nstartxref\n" + QByteArray::number(static_cast<qlonglong>(xref)) +
         "\n%%EOF\n";
  return out;
}

// A document of one page of 600 x 400 points drawn by `content`, with the
// standard font Helvetica as /F1 and `resources` as further resources.
// `pages` replaces the page tree node (object 2) when given.
inline QByteArray onePagePdf(const QByteArray& content, const QByteArray& resources = {},
                             const QByteArray& pages = {}) {
  return rawPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                 pages.isEmpty() ? QByteArray("<< /Type /Pages /Kids [3 0 R] /Count 1 >>") : pages,
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 400] /Contents 4 0 R /Resources << /Font << /F1 "
                 "5 0 R >> " +
                     resources + " >> >>",
                 pdfStream({}, content), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
}

}  // namespace qdmx::test
