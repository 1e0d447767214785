/*
 * Collects the differences of placed reads as calls keyed by contig, position and reference
 * allele, then turns them into sites with one genotype per sample and into VCF text. Adding a read
 * registers its sample, records the stretch it covers and stores its calls; a read split into two
 * alleles goes through two temporary callers whose results are merged. The sample's index ties the
 * names, the covered stretches and the calls together. Genotypes are worked out only when the
 * sites are asked for, so reads can be added in between.
 */
#include "variantcaller.h"

#include "iupaccode.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int maxGenotypeQuality = 99;

// This order, A, C, G, T, is also the order of the peak vectors and of the PH field.
int letterIndex(char base)
{
    switch (base) {
    case 'A':
        return 0;
    case 'C':
        return 1;
    case 'G':
        return 2;
    case 'T':
        return 3;
    default:
        return -1;
    }
}

// Peak letters are on the read's own strand; for a reverse read they must be complemented before
// they are compared with the reference.
char onStrand(char base, bool reverse)
{
    return reverse ? IupacCode::complement(base) : base;
}

// The heights of channels that are neither primary nor secondary are left at 0, so a 0 here does
// not mean that the channel was flat.
QVector<int> peaksOf(const SecondaryCaller::Call &call, bool reverse)
{
    QVector<int> peaks(4, 0);
    const int primary = letterIndex(onStrand(call.primary, reverse));
    if (primary >= 0)
        peaks[primary] = call.primaryHeight;
    const int secondary = call.secondary ? letterIndex(onStrand(call.secondary, reverse)) : -1;
    if (secondary >= 0)
        peaks[secondary] = call.secondaryHeight;
    return peaks;
}

// The weakest known base decides: {30, -1, 12} gives 12. Negative entries count as unknown, and -1
// comes back when nothing is known.
int qualityOf(const QVector<int> &qualities)
{
    int quality = -1;
    for (int q : qualities) {
        if (q >= 0)
            quality = quality < 0 ? q : std::min(quality, q);
    }
    return quality < 0 ? -1 : std::min(quality, maxGenotypeQuality);
}

} // namespace

// The map's order is the order of the records. The reference allele is part of the key, so a
// substitution and a deletion at one position become separate sites.
bool VariantCaller::Key::operator<(const Key &other) const
{
    if (contig != other.contig)
        return contig < other.contig;
    if (position != other.position)
        return position < other.position;
    return reference < other.reference;
}

// Only a reference to the aligner is held, so it must outlive this object.
VariantCaller::VariantCaller(const GenomeAligner &aligner)
    : mAligner(aligner)
{ }

// On a contig GCACAT, deleting the second CA arrives as position 3, ACA to A. Dropping the shared
// A leaves AC and nothing; taking C from position 2 gives CAC and C. One more round ends at
// position 1 with GCA to G, where the last bases differ and both alleles hold a base.
void VariantCaller::normalize(const GenomeAligner &aligner, int contig, int *position,
                              QByteArray *reference, QByteArray *alternate)
{
    QByteArray &ref = *reference;
    QByteArray &alt = *alternate;
    if (ref.size() == alt.size())
        return; // a substitution is already as short as it gets
    // Drop a common last base and take the one before in front, while the indel can move left.
    for (;;) {
        if (!ref.isEmpty() && !alt.isEmpty() && ref.back() == alt.back()) {
            ref.chop(1);
            alt.chop(1);
            continue;
        }
        if ((ref.isEmpty() || alt.isEmpty()) && *position > 1) {
            --*position;
            // The range is 0-based and half-open, so position - 1 to position is the single base
            // at the 1-based position.
            const QByteArray before = aligner.fetch(contig, *position - 1, *position);
            if (before.isEmpty())
                break;
            ref.prepend(before);
            alt.prepend(before);
            continue;
        }
        break;
    }
    // Deleting the first two bases leaves position 1 and an empty alternate; the base fetched is
    // then the third, which both alleles get at their end.
    if (ref.isEmpty() || alt.isEmpty()) {
        // At the first base of a contig the base after the indel anchors it.
        const QByteArray after =
            aligner.fetch(contig, *position - 1 + ref.size(), *position + ref.size());
        ref.append(after);
        alt.append(after);
    }
    // Shared leading bases go, except that each allele keeps at least one. GCA to GCAT at position
    // 5 becomes A to AT at position 7.
    while (ref.size() > 1 && alt.size() > 1 && ref.front() == alt.front()) {
        ref.remove(0, 1);
        alt.remove(0, 1);
        ++*position;
    }
}

// The alleles are taken by value because normalising rewrites them. A call with a second alternate
// skips that step, as normalize handles one alternate; such calls come from ambiguity codes over a
// single reference base and have no indel to move.
void VariantCaller::addCall(int sample, int contig, int position, QByteArray reference, Call call)
{
    if (call.second.isEmpty())
        normalize(mAligner, contig, &position, &reference, &call.alternate);
    // Alleles that came out empty or equal describe no variant.
    if (reference.isEmpty() || call.alternate.isEmpty() || reference == call.alternate)
        return;
    QMap<int, Call> &calls = mCalls[Key {contig, position, reference}];
    auto known = calls.find(sample);
    // Two reads of one sample: the call of the better quality stands.
    if (known == calls.end() || call.quality > known->quality)
        calls.insert(sample, call);
}

void VariantCaller::add(const Read &read)
{
    int sample = mSamples.indexOf(read.sample);
    // The sample is registered before the placement is checked, so a sample whose reads were not
    // placed still gets its column. mSamples and mCoverage must grow together, since one index
    // serves both.
    if (sample < 0) {
        sample = mSamples.size();
        mSamples << read.sample;
        mCoverage.append(QVector<Span>());
    }
    const GenomePlacement &placement = read.placement;
    if (!placement.placed)
        return;
    const ReadAlignment &alignment = placement.alignment;
    const bool reverse = alignment.strand == Sequence::Reverse;
    const int contig = placement.contig;
    int low = INT_MAX;
    int high = 0;
    // Columns without a reference base (insertions) do not count. The span runs from the lowest to
    // the highest aligned position, 1-based and inclusive; if no column has a reference base, high
    // stays below low and no span is stored.
    for (const ReadAlignment::Column &column : alignment.columns) {
        if (column.refIndex >= 0) {
            low = std::min(low, column.refIndex + 1);
            high = std::max(high, column.refIndex + 1);
        }
    }
    if (high >= low)
        mCoverage[sample].append({contig, low, high});

    const auto callAt = [&](int readIndex) -> const SecondaryCaller::Call * {
        return readIndex >= 0 && readIndex < read.calls.size() ? &read.calls.at(readIndex)
                                                               : nullptr;
    };
    const auto refBase = [&](int position) {
        return mAligner.fetch(contig, position - 1, position);
    };

    // Marks the read bases that the differences account for, so that the pass over mixed bases
    // below does not call them a second time.
    QVector<bool> differing(read.bases.size(), false);
    for (const ReadAlignment::Difference &difference : alignment.differences) {
        Call call;
        call.quality = qualityOf(difference.qualities);
        int position = difference.refPos;
        QByteArray reference;
        switch (difference.kind) {
        case ReadAlignment::Substitution:
        case ReadAlignment::Ambiguity: {
            if (difference.readIndex >= 0 && difference.readIndex < differing.size())
                differing[difference.readIndex] = true;
            reference = refBase(position);
            // The letters of a difference are used as they come, already on the reference's
            // strand; only the peaks need turning.
            const char code = difference.readBases.isEmpty() ? 'N' : difference.readBases.at(0);
            const SecondaryCaller::Call *peaks = callAt(difference.readIndex);
            if (peaks)
                call.peaks = peaksOf(*peaks, reverse);
            if (difference.kind == ReadAlignment::Substitution) {
                call.alternate = QByteArray(1, code);
                // Over a reference A, a called G with a mixed secondary A is 0/1; without that
                // secondary, or without peaks, it is 1/1.
                const bool refSecondary = peaks && peaks->mixed &&
                    QByteArray(1, onStrand(peaks->secondary, reverse)) == reference;
                call.homozygous = !refSecondary;
            } else {
                // A code of two bases: one of them the reference's (0/1) or two others (1/2).
                if (IupacCode::baseCount(code) != 2 || reference.isEmpty())
                    continue;
                QByteArray letters;
                for (char base : {'A', 'C', 'G', 'T'}) {
                    if (IupacCode::bases(base) & IupacCode::bases(code))
                        letters += base;
                }
                // R stands for A and G: over a reference A the alternate is G (0/1), over a
                // reference C the alternates are A and G (1/2).
                if (letters.contains(reference.at(0))) {
                    letters.remove(letters.indexOf(reference.at(0)), 1);
                    call.alternate = letters;
                    call.homozygous = false;
                } else {
                    call.alternate = letters.left(1);
                    call.second = letters.mid(1, 1);
                    call.homozygous = false;
                }
            }
            break;
        }
        case ReadAlignment::Insertion:
            // Between refPos and refPos + 1: the base before anchors it.
            if (position >= 1) {
                reference = refBase(position);
                call.alternate = reference + difference.readBases;
            } else {
                position = 1;
                reference = refBase(1);
                call.alternate = difference.readBases + reference;
            }
            break;
        case ReadAlignment::Deletion:
            // Here refPos is the first deleted base, so the anchor lies one before it: CT deleted
            // at 8 after an A becomes ACT to A at 7. A deletion from position 1 takes the base
            // after it instead.
            if (position > 1) {
                --position;
                reference = refBase(position) + difference.refBases;
                call.alternate = refBase(position);
            } else {
                const QByteArray after = refBase(1 + difference.refBases.size());
                reference = difference.refBases + after;
                call.alternate = after;
            }
            break;
        }
        addCall(sample, contig, position, reference, call);
    }

    // Mixed bases over the reference's letter: a second allele the call does not show.
    for (const ReadAlignment::Column &column : alignment.columns) {
        // Only aligned pairs that made no difference above are of interest here; gaps on either
        // side have no base to compare.
        if (column.refIndex < 0 || column.readIndex < 0 || differing.value(column.readIndex))
            continue;
        const SecondaryCaller::Call *peaks = callAt(column.readIndex);
        if (!peaks || !peaks->mixed || !peaks->secondary)
            continue;
        const int position = column.refIndex + 1;
        const QByteArray reference = refBase(position);
        const char primary = onStrand(peaks->primary, reverse);
        const char secondary = onStrand(peaks->secondary, reverse);
        // The primary must be the reference's letter, as the secondary alone is called here as the
        // alternate.
        if (reference.isEmpty() || reference.at(0) != primary)
            continue;
        Call call;
        call.alternate = QByteArray(1, secondary);
        call.homozygous = false;
        // A missing score and a score of 0 both become unknown here, unlike in the read
        // statistics, where they count as quality 0.
        const int q = column.readIndex < read.scores.size() ? read.scores.at(column.readIndex) : -1;
        call.quality = q > 0 ? std::min(q, maxGenotypeQuality) : -1;
        call.peaks = peaksOf(*peaks, reverse);
        addCall(sample, contig, position, reference, call);
    }
}

// Each allele is called in a caller of its own; in one caller both would share a sample, and the
// better-quality rule would keep one call per site and lose whether both alleles carry it. The
// column is named after allele1's sample.
void VariantCaller::addAlleles(const Read &allele1, const Read &allele2)
{
    VariantCaller one(mAligner);
    VariantCaller two(mAligner);
    one.add(allele1);
    two.add(allele2);
    int sample = mSamples.indexOf(allele1.sample);
    if (sample < 0) {
        sample = mSamples.size();
        mSamples << allele1.sample;
        mCoverage.append(QVector<Span>());
    }
    // Each temporary caller has seen one read and so holds one sample, which is why first() is
    // enough here and for the calls below. The spans of both alleles count as coverage of the
    // sample.
    for (const VariantCaller *allele : {&one, &two}) {
        if (!allele->mCoverage.isEmpty())
            mCoverage[sample] += allele->mCoverage.first();
    }
    QMap<Key, Call> merged;
    for (auto site = one.mCalls.begin(); site != one.mCalls.end(); ++site) {
        Call call = site.value().first();
        const auto other = two.mCalls.find(site.key());
        const bool both =
            other != two.mCalls.end() && other.value().first().alternate == call.alternate;
        // A to G on both alleles stays 1/1 only if neither read showed it as heterozygous; found
        // on one allele, it becomes 0/1.
        call.homozygous = both && call.homozygous && other.value().first().homozygous;
        merged.insert(site.key(), call);
    }
    for (auto site = two.mCalls.begin(); site != two.mCalls.end(); ++site) {
        if (merged.contains(site.key()))
            continue;
        Call call = site.value().first();
        call.homozygous = false;
        merged.insert(site.key(), call);
    }
    // The merged calls meet those of the sample's other reads under the same rule as in addCall:
    // better quality wins, a tie keeps the stored call.
    for (auto site = merged.begin(); site != merged.end(); ++site) {
        QMap<int, Call> &calls = mCalls[site.key()];
        auto known = calls.find(sample);
        if (known == calls.end() || site.value().quality > known->quality)
            calls.insert(sample, site.value());
    }
}

QVector<VariantCaller::Site> VariantCaller::sites() const
{
    QVector<Site> sites;
    for (auto site = mCalls.begin(); site != mCalls.end(); ++site) {
        Site out;
        out.contig = site.key().contig;
        out.position = site.key().position;
        out.reference = site.key().reference;
        // Alternates are numbered from 1 in the order the samples first show them, as 0 is the
        // reference. If the first sample has G and the second T, G is 1 and T is 2.
        const auto alleleOf = [&](const QByteArray &alternate) {
            int index = out.alternates.indexOf(alternate);
            if (index < 0) {
                out.alternates.append(alternate);
                index = out.alternates.size() - 1;
            }
            return index + 1;
        };
        out.genotypes.resize(mSamples.size());
        for (int s = 0; s < mSamples.size(); ++s) {
            Genotype &genotype = out.genotypes[s];
            // One span must hold the whole reference allele: ACT at position 7 ends at 9, so a
            // read that stops at 8 does not cover the site.
            const int end = out.position + out.reference.size() - 1;
            genotype.covered =
                std::any_of(mCoverage.at(s).begin(), mCoverage.at(s).end(), [&](const Span &span) {
                    return span.contig == out.contig && span.start <= out.position &&
                        span.end >= end;
                });
            const auto call = site.value().find(s);
            // No call means 0/0 where the sample is covered; elsewhere the alleles stay empty,
            // which the VCF writes as ./.
            if (call == site.value().end()) {
                if (genotype.covered)
                    genotype.alleles = {0, 0};
                continue;
            }
            // A call is evidence in itself, even where normalising has moved an indel to the left
            // of the read's span.
            genotype.covered = true;
            const int first = alleleOf(call->alternate);
            if (!call->second.isEmpty())
                genotype.alleles = {first, alleleOf(call->second)};
            else
                genotype.alleles =
                    call->homozygous ? QVector<int> {first, first} : QVector<int> {0, first};
            genotype.quality = call->quality;
            genotype.peaks = call->peaks;
        }
        sites.append(out);
    }
    return sites;
}

QByteArray VariantCaller::vcf(const QString &version, const QString &referencePath,
                              const QString &commandLine) const
{
    // A tab or line break inside a name would split a column or a record, so each becomes a space.
    const auto clean = [](const QString &text) {
        QByteArray bytes = text.toUtf8();
        for (char &c : bytes) {
            if (c == '\t' || c == '\n' || c == '\r')
                c = ' ';
        }
        return bytes;
    };
    const QVector<GenomeContig> contigs = mAligner.contigs();
    QByteArray text = "##fileformat=VCFv4.2\n";
    text += "##source=velutra " + clean(version) + '\n';
    if (!commandLine.isEmpty())
        text += "##velutraCommand=" + clean(commandLine) + '\n';
    if (!referencePath.isEmpty())
        text += "##reference=" + clean(referencePath) + '\n';
    for (const GenomeContig &contig : contigs)
        text += "##contig=<ID=" + clean(contig.name) +
            ",length=" + QByteArray::number(contig.length) + ">\n";
    text += "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
            "##FORMAT=<ID=GQ,Number=1,Type=Integer,Description=\"Phred quality of the read "
            "bases behind the call\">\n"
            "##FORMAT=<ID=PH,Number=4,Type=Integer,Description=\"Peak heights of A, C, G and "
            "T under the base, on the reference strand\">\n";
    // Without a sample the columns end at INFO, as the format wants it.
    text += "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO";
    if (!mSamples.isEmpty())
        text += "\tFORMAT";
    for (const QString &sample : mSamples)
        text += '\t' + clean(sample);
    text += '\n';
    for (const Site &site : sites()) {
        // The contig index must lie within the header's list before it is used to look up the
        // name.
        if (site.contig < 0 || site.contig >= contigs.size() || site.alternates.isEmpty())
            continue;
        // QUAL is the best genotype quality among the samples, and a dot when none is known.
        int quality = -1;
        for (const Genotype &genotype : site.genotypes)
            quality = std::max(quality, genotype.quality);
        QByteArray alternates;
        for (const QByteArray &alternate : site.alternates)
            alternates += (alternates.isEmpty() ? "" : ",") + alternate;
        text += clean(contigs.at(site.contig).name) + '\t' + QByteArray::number(site.position) +
            "\t.\t" + site.reference + '\t' + alternates + '\t' +
            (quality >= 0 ? QByteArray::number(quality) : QByteArray(".")) + "\tPASS\t.\tGT:GQ:PH";
        for (const Genotype &genotype : site.genotypes) {
            text += '\t';
            text += genotype.alleles.size() == 2 ? QByteArray::number(genotype.alleles.at(0)) +
                    '/' + QByteArray::number(genotype.alleles.at(1))
                                                 : QByteArray("./.");
            text += ':' +
                (genotype.quality >= 0 ? QByteArray::number(genotype.quality) : QByteArray("."));
            // PH is declared with four values, so anything but a full set, as with indels, is
            // written as a single dot.
            if (genotype.peaks.size() == 4) {
                text += ':';
                for (int i = 0; i < 4; ++i)
                    text += (i ? "," : "") + QByteArray::number(genotype.peaks.at(i));
            } else {
                text += ":.";
            }
        }
        text += '\n';
    }
    return text;
}
