#!/usr/bin/perl
# Writes the data of each resource of numeric type TYPE in a compiled
# resource file (.res, as "windres -i program.exe -O res" writes it) into
# FOLDER/NAME, and prints the names, one a line (a number, or the string).
# Used by the Windows package test to read the manifest (type 24) that a
# program carries.
#
# Usage: perl tests/resourceData.pl <file.res> <type> <folder>
use strict;
use warnings;

my ($file, $wanted, $folder) = @ARGV;
die "usage: $0 <file.res> <type> <folder>\n" unless defined $folder;
open(my $in, '<:raw', $file) or die "$file: $!\n";
my $bytes = do { local $/; <$in> };
close $in;

# A type or name: 0xFFFF and a number, or a UTF-16 string ended by 0.
sub identifier {
    my ($at) = @_;
    my $first = unpack('v', substr($bytes, $at, 2));
    return (unpack('v', substr($bytes, $at + 2, 2)), $at + 4) if $first == 0xFFFF;
    my $text = '';
    while ((my $unit = unpack('v', substr($bytes, $at, 2))) != 0) {
        $text .= chr($unit);
        $at += 2;
    }
    return ($text, $at + 2);
}

my $at = 0;
while ($at + 8 <= length $bytes) {
    my ($data_size, $header_size) = unpack('VV', substr($bytes, $at, 8));
    die "$file: a resource header at $at runs past the end\n"
        if $header_size < 16 || $at + $header_size + $data_size > length $bytes;
    my ($type, $after_type) = identifier($at + 8);
    my ($name) = identifier($after_type);
    if ($data_size > 0 && $type =~ /^\d+$/ && $type == $wanted) {
        open(my $out, '>:raw', "$folder/$name") or die "$folder/$name: $!\n";
        print $out substr($bytes, $at + $header_size, $data_size);
        close $out or die "$folder/$name: $!\n";
        print "$name\n";
    }
    $at += $header_size + $data_size;
    $at += (4 - $at % 4) % 4;
}
