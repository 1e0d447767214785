#ifndef VELUTRA_PARASAILLIBRARY_H
#define VELUTRA_PARASAILLIBRARY_H

#include <parasail.h>

#include <QString>

/// The functions of the parasail alignment library that the aligner calls, loaded on first use.
///
/// The library resolves all its fifteen thousand symbols when it is loaded, which costs a few
/// milliseconds; linked into the executable, every batch run would pay that, also the many that
/// never align. So it is opened only when a read is first aligned.
class ParasailLibrary
{
public:
    using Align = decltype(&parasail_sg_striped_16);
    using PssmCreate = decltype(&parasail_matrix_pssm_create);
    using MatrixFree = decltype(&parasail_matrix_free);
    using ResultFree = decltype(&parasail_result_free);
    using IsSaturated = decltype(&parasail_result_is_saturated);
    using GetCigar = decltype(&parasail_result_get_cigar);
    using CigarFree = decltype(&parasail_cigar_free);
    using CigarOp = decltype(&parasail_cigar_decode_op);
    using CigarLength = decltype(&parasail_cigar_decode_len);

    /// Semi-global alignment, query ends and database ends free, score only (16 or 32 bits).
    Align sg16 = nullptr;
    Align sg32 = nullptr;
    /// The same with the query aligned end to end (only the database ends are free).
    Align sgDx16 = nullptr;
    Align sgDx32 = nullptr;
    /// The four above with traceback.
    Align sgTrace16 = nullptr;
    Align sgTrace32 = nullptr;
    Align sgDxTrace16 = nullptr;
    Align sgDxTrace32 = nullptr;
    /// Local alignment, score and end only, and with traceback: both sequences' ends free,
    /// so a read's ends that belong nowhere in the reference stay outside.
    Align sw16 = nullptr;
    Align sw32 = nullptr;
    Align swTrace16 = nullptr;
    Align swTrace32 = nullptr;
    PssmCreate pssmCreate = nullptr;
    MatrixFree matrixFree = nullptr;
    ResultFree resultFree = nullptr;
    IsSaturated isSaturated = nullptr;
    GetCigar getCigar = nullptr;
    CigarFree cigarFree = nullptr;
    CigarOp cigarOp = nullptr;
    CigarLength cigarLength = nullptr;

    /// The loaded library; null when it cannot be loaded, with the reason in loadError(). Safe
    /// to call from several threads.
    static const ParasailLibrary *instance();
    /// Why instance() is null; empty when it is not.
    static QString loadError();

private:
    struct State;

    ParasailLibrary() = default;
    bool load(QString *error);
    static const State &state();
};

#endif
